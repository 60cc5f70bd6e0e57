#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <functional>

namespace book {

// The notebook as the editor holds it (lines end in '\n'), kept in pieces of a few ten thousand
// characters. A copy shares every piece, and an edit copies only the pieces it touches, so taking
// a snapshot of a large notebook and editing on while the snapshot is written costs no pass over
// the whole text.
class NotebookText
{
public:
    NotebookText() = default;
    explicit NotebookText(QStringView text);

    // Replaces removed characters at position with added; both are clamped to the text.
    void replace(qsizetype position, qsizetype removed, QStringView added);

    qsizetype size() const { return size_; }
    bool isEmpty() const { return size_ == 0; }
    QString toString() const;
    // The stored form, as toStoredText() makes it of toString(), in one pass.
    QString toStoredText() const;
    // The same stored form handed to take in parts of at most a few pieces, in order; a CR LF
    // or a surrogate pair is never split between two parts.
    void forEachStoredPart(const std::function<void(QStringView)> &take) const;

    // What the stored form of a piece depends on beyond the piece: whether the piece before
    // ended in a CR (whose LF this one may begin with), and the high surrogate it held back.
    struct Carry
    {
        bool afterCr = false;
        char16_t high = 0;
        friend bool operator==(const Carry &, const Carry &) = default;
    };
    // The pieces, in order; each is shared with every copy until an edit replaces it.
    const QList<QString> &pieces() const { return pieces_; }
    // Appends the stored form of one piece, begun from carry, to out; carry becomes the next
    // piece's. A high surrogate at the end is held back in carry; after the last piece it is
    // stored alone.
    static void appendStoredPart(QStringView piece, Carry &carry, QString &out);

    friend bool operator==(const NotebookText &a, const NotebookText &b)
    {
        return a.size_ == b.size_ && a.toString() == b.toString();
    }

    // Pieces grow to twice this before they are split.
    static constexpr qsizetype pieceSize = 32 * 1024;

private:
    void insertPieces(qsizetype index, QStringView text);

    QList<QString> pieces_;
    qsizetype size_ = 0;
};

} // namespace book
