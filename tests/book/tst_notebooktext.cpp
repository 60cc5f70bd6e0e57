/*
 * Puts one list of edits through a NotebookText and through a plain QString and compares the two:
 * the length after each edit, the text and the stored form at the end. The data rows place many of
 * their edits by pieceSize, so that they fall on, beside and across the borders of pieces. A
 * second test edits a NotebookText after copying it and checks that the copy still holds the old
 * text.
 */
#include "book/notebook.h"
#include "book/notebooktext.h"

#include <QTest>

#include <tuple>

using namespace Qt::StringLiterals;

// The notebook in pieces must read as the same text as one string edited the same way, wherever
// an edit falls on the pieces, and its stored form must be what toStoredText() makes of it.
class NotebookTextTest : public QObject
{
    Q_OBJECT

private slots:
    void editsReadAsOneString_data();
    void editsReadAsOneString();
    void aCopyKeepsItsTextWhileTheOriginalIsEdited();
};

namespace {

using book::NotebookText;
constexpr qsizetype piece = NotebookText::pieceSize;

struct Edit
{
    qsizetype position;
    qsizetype removed;
    QString added;
};
using Edits = QList<Edit>;

// Lines of different lengths, so that no two pieces hold the same text.
QString lines(qsizetype size)
{
    QString text;
    for (int n = 0; text.size() < size; ++n)
        text += u"Zeile "_s + QString::number(n) + QString(n % 7, u'.') + u'\n';
    text.truncate(size);
    return text;
}

} // namespace

Q_DECLARE_METATYPE(Edit)

void NotebookTextTest::editsReadAsOneString_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<Edits>("edits");
    const QString big = lines(5 * piece + 123);
    QTest::newRow("typing into an empty notebook")
        << QString() << Edits{{0, 0, u"a"_s}, {1, 0, u"b\n"_s}, {3, 0, u"c"_s}};
    QTest::newRow("appending to a large one")
        << big
        << Edits{{big.size(), 0, u"Start: 05.3.96  14:07\n"_s}, {big.size() + 22, 0, u"x"_s}};
    QTest::newRow("typing at the start of a large one")
        << big << Edits{{0, 0, u"a"_s}, {1, 0, u"b"_s}, {0, 1, {}}};
    // The first bar moves all later text by one, so the second border is now at 2 * piece + 1.
    QTest::newRow("inserting exactly where a piece ends")
        << big << Edits{{piece, 0, u"|"_s}, {2 * piece + 1, 0, u"|"_s}};
    QTest::newRow("removing across three pieces")
        << big << Edits{{piece - 10, 2 * piece + 20, u"neu"_s}};
    QTest::newRow("removing everything") << big << Edits{{0, big.size(), {}}, {0, 0, u"neu"_s}};
    QTest::newRow("a paste larger than two pieces in the middle")
        << lines(100) << Edits{{50, 3, lines(3 * piece)}};
    // In the plain string 10 becomes 3 with nothing left to remove, giving "abcd"; then -1 becomes
    // 0 and one character goes, giving "ebcd".
    QTest::newRow("positions beyond the end are clamped")
        << u"abc"_s << Edits{{10, 5, u"d"_s}, {-1, 1, u"e"_s}};
    // A pasted text may hold CR; the stored form takes CR LF as one line end across two pieces.
    QTest::newRow("CR LF split between two pieces")
        << QString(piece - 1, u'a') + u"\r\nb"_s << Edits{};
    QTest::newRow("stray CRs, CR CR LF, LF CR")
        << QString(piece - 2, u'a') + u"\r\r\nb\rc\n\rd\r"_s << Edits{{3, 0, u"\r"_s}};
    // Each edit adds 1000 characters at piece + i, which is the end of the text at that moment,
    // until it is over three pieces long.
    QTest::newRow("a piece grown by typing is split") << lines(piece) << [] {
        Edits edits;
        for (int i = 0; i < 2 * piece + 10; i += 1000)
            edits.append({piece + i, 0, QString(1000, u'x')});
        return edits;
    }();
}

void NotebookTextTest::editsReadAsOneString()
{
    QFETCH(QString, start);
    QFETCH(Edits, edits);
    NotebookText pieces(start);
    QString whole = start;
    for (const Edit &edit : edits) {
        pieces.replace(edit.position, edit.removed, edit.added);
        const qsizetype position = std::clamp<qsizetype>(edit.position, 0, whole.size());
        // The removal is limited by what is left after the clamped position; with the raw one the
        // upper bound could fall below 0, which std::clamp does not allow. The pieces get the raw
        // numbers and must limit them themselves.
        whole.replace(position, std::clamp<qsizetype>(edit.removed, 0, whole.size() - position),
                      edit.added);
        QCOMPARE(pieces.size(), whole.size());
    }
    QCOMPARE(pieces.toString(), whole);
    QCOMPARE(pieces.toStoredText(), book::toStoredText(whole));
}

void NotebookTextTest::aCopyKeepsItsTextWhileTheOriginalIsEdited()
{
    const QString start = lines(3 * piece);
    NotebookText edited(start);
    const NotebookText snapshot = edited;
    edited.replace(piece + 5, 10, u"anders"_s);
    edited.replace(edited.size(), 0, u"Ende\n"_s);
    QCOMPARE(snapshot.toString(), start);
    // Without this, edits that did nothing would let the check above pass.
    QVERIFY(edited.toString() != start);
}

QTEST_APPLESS_MAIN(NotebookTextTest)
#include "tst_notebooktext.moc"
