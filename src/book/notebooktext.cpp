#include "book/notebooktext.h"

#include <algorithm>

namespace book {

NotebookText::NotebookText(QStringView text)
{
    insertPieces(0, text);
    size_ = text.size();
}

void NotebookText::insertPieces(qsizetype index, QStringView text)
{
    for (qsizetype from = 0; from < text.size(); from += pieceSize)
        pieces_.insert(index++, text.mid(from, pieceSize).toString());
}

void NotebookText::replace(qsizetype position, qsizetype removed, QStringView added)
{
    position = std::clamp<qsizetype>(position, 0, size_);
    removed = std::clamp<qsizetype>(removed, 0, size_ - position);
    if (removed == 0 && added.isEmpty())
        return;
    // The first piece the change touches: the one position falls into, or at whose end it is.
    qsizetype first = 0;
    qsizetype firstStart = 0;
    while (first + 1 < pieces_.size() && firstStart + pieces_[first].size() < position) {
        firstStart += pieces_[first].size();
        ++first;
    }
    if (pieces_.isEmpty()) {
        insertPieces(0, added);
        size_ = added.size();
        return;
    }
    // The last piece it touches, where the removed characters end.
    const qsizetype end = position + removed;
    qsizetype last = first;
    qsizetype lastStart = firstStart;
    while (last + 1 < pieces_.size() && lastStart + pieces_[last].size() < end) {
        lastStart += pieces_[last].size();
        ++last;
    }
    const QString &head = pieces_[first];
    const QString &tail = pieces_[last];
    QString joined;
    joined.reserve(position - firstStart + added.size() + lastStart + tail.size() - end);
    joined.append(QStringView(head).first(position - firstStart));
    joined.append(added);
    joined.append(QStringView(tail).sliced(end - lastStart));
    pieces_.remove(first, last - first + 1);
    if (joined.size() <= 2 * pieceSize) {
        if (!joined.isEmpty())
            pieces_.insert(first, std::move(joined));
    } else {
        insertPieces(first, joined);
    }
    size_ += added.size() - removed;
}

QString NotebookText::toString() const
{
    QString text;
    text.reserve(size_);
    for (const QString &piece : pieces_)
        text.append(piece);
    return text;
}

void NotebookText::appendStoredPart(QStringView piece, Carry &carry, QString &out)
{
    // Every line end, whether LF, CR LF or a stray CR, becomes one CR LF, as in toStoredText();
    // a CR LF may fall on either side of two pieces.
    const qsizetype held = out.size();
    out.resize(held + 2 * piece.size() + 1);
    QChar *to = out.data() + held;
    if (carry.high != 0)
        *to++ = QChar(carry.high);
    bool afterCr = carry.afterCr;
    for (const QChar c : piece) {
        if (c == u'\n' && afterCr) {
            afterCr = false;
            continue;
        }
        afterCr = c == u'\r';
        if (c == u'\r' || c == u'\n') {
            *to++ = u'\r';
            *to++ = u'\n';
        } else {
            *to++ = c;
        }
    }
    const bool holdBack = to != out.constData() + held && (to - 1)->isHighSurrogate();
    carry = {afterCr, holdBack ? (to - 1)->unicode() : char16_t(0)};
    out.truncate(to - out.constData() - (holdBack ? 1 : 0));
}

void NotebookText::forEachStoredPart(const std::function<void(QStringView)> &take) const
{
    QString part;
    Carry carry;
    for (const QString &piece : pieces_) {
        // The buffer is kept for the next piece: a new one each time costs more than the work.
        part.resize(0);
        appendStoredPart(piece, carry, part);
        take(part);
    }
    if (carry.high != 0)
        take(QStringView(&carry.high, 1));
}

QString NotebookText::toStoredText() const
{
    qsizetype lineEnds = 0;
    for (const QString &piece : pieces_)
        lineEnds += piece.count(u'\n') + piece.count(u'\r');
    QString text;
    text.reserve(size_ + lineEnds);
    forEachStoredPart([&text](QStringView part) { text.append(part); });
    return text;
}

} // namespace book
