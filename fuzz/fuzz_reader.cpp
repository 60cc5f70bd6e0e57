// Drives the whole reading path through real files in a temporary directory: the input is cut
// into the four data files (and a FIFO in place of some of them), which DataFiles::load() reads;
// start-up's notebook preparation, the phone book and the month check work on what was read, as
// the window does, with text the user might have typed; save() writes it back and a second load()
// must read what was saved. Whatever is read must obey the limits on the way.
//
// Input: one byte of flags (bit i: file i is missing; bit 4 + i: file i is a FIFO), two bytes
// for the day of the month check, then up to five parts, each a 3-byte little-endian length and
// that many bytes (fewer at the end of the input): the notebook, teldat, telbucha, telbuchb, and
// the typed text in UTF-16LE. The files are in the order of DataFiles::fileNames().

#include "account/monthaccount.h"
#include "book/notebook.h"
#include "book/phonebook.h"
#include "book/phonebookmodel.h"
#include "store/datafiles.h"
#include "store/valueformat.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

namespace {

void require(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "fuzz_reader: %s\n", what);
        std::abort();
    }
}

struct Input
{
    std::array<bool, 4> missing{};
    std::array<bool, 4> fifo{};
    QDate today;
    std::array<QByteArray, 4> files;
    QString typed;
};

Input split(const QByteArray &bytes)
{
    Input input;
    const auto byteAt = [&](qsizetype i) { return i < bytes.size() ? quint8(bytes[i]) : 0u; };
    for (int i = 0; i < 4; ++i) {
        input.missing[i] = byteAt(0) & (1u << i);
        input.fifo[i] = !input.missing[i] && (byteAt(0) & (1u << (4 + i)));
    }
    input.today = QDate(1996, 1, 1).addDays((byteAt(1) | byteAt(2) << 8) % 7305);
    qsizetype at = 3;
    std::array<QByteArray, 5> parts;
    for (QByteArray &part : parts) {
        const qsizetype length = byteAt(at) | byteAt(at + 1) << 8 | byteAt(at + 2) << 16;
        at = std::min(at + 3, bytes.size());
        part = bytes.mid(at, std::min(length, bytes.size() - at));
        at += part.size();
    }
    std::copy_n(parts.begin(), 4, input.files.begin());
    input.typed =
        QString(reinterpret_cast<const QChar *>(parts[4].constData()), parts[4].size() / 2);
    return input;
}

const QString &directory()
{
    static QTemporaryDir dir;
    require(dir.isValid(), "no temporary directory");
    static const QString path = dir.path();
    return path;
}

void clearDirectory()
{
    QDir dir(directory());
    for (const QString &name : dir.entryList(QDir::Files | QDir::System | QDir::Hidden))
        require(dir.remove(name), "a file of the last run stays");
}

bool isFifo(const QString &path)
{
    struct stat status = {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISFIFO(status.st_mode);
}

void putFiles(const Input &input)
{
    const QDir dir(directory());
    const QStringList names = store::DataFiles::fileNames();
    for (int i = 0; i < 4; ++i) {
        const QString path = dir.filePath(names[i]);
        if (input.missing[i])
            continue;
        if (input.fifo[i]) {
            require(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0, "mkfifo failed");
            continue;
        }
        QFile file(path);
        require(file.open(QIODevice::WriteOnly) &&
                    file.write(input.files[i]) == input.files[i].size(),
                "a data file could not be put");
    }
}

// What parse() makes of the files' bytes; an absent file (missing, or a FIFO) gives nothing.
store::StoredData parseOf(const std::array<QByteArray, 4> &files, const std::array<bool, 4> &absent)
{
    return store::DataFiles::parse([&](const QString &fileName) {
        const qsizetype i = store::DataFiles::fileNames().indexOf(fileName);
        return absent[i] ? QByteArray() : files[i];
    });
}

void checkStoredData(const store::StoredData &data)
{
    require(data.buchletzt >= -1 && data.buchletzt <= store::DataFiles::maxBuchletzt,
            "buchletzt out of range");
    require(data.buchnamen.size() == data.buchletzt + 1, "wrong number of names");
    require(data.buchnummern.size() == data.buchletzt + 1, "wrong number of numbers");
    require(std::isfinite(data.monatgeb) && data.monatgeb >= 0.0, "monatgeb not a sound total");
}

void readAllValues(const QByteArray &bytes)
{
    store::ValueReader reader(store::decode1252(bytes));
    // Every value but the ones at the end uses up at least one character.
    qsizetype values = 0;
    while (!reader.atEnd()) {
        const QString value = reader.next();
        store::integerValue(value);
        require(std::isfinite(store::toNumber(value, 0.0)), "toNumber gave a non-finite number");
        require(++values <= bytes.size(), "the reader does not advance");
    }
    require(reader.next().isEmpty(), "a value behind the end is not empty");
}

// Stored text: every line end is CR LF.
bool hasOnlyCrLf(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' && (i + 1 == text.size() || text[i + 1] != u'\n'))
            return false;
        if (text[i] == u'\n' && (i == 0 || text[i - 1] != u'\r'))
            return false;
    }
    return true;
}

// The text as it reads back from the code page, worked out from the code page's table rather
// than from the encoder: what Windows-1252 holds stays, every other code point becomes '?'.
QString throughCodePage(const QString &text)
{
    static const char16_t upper[] = {u'€', u'‚', u'ƒ', u'„', u'…', u'†', u'‡', u'ˆ', u'‰',
                                     u'Š', u'‹', u'Œ', u'Ž', u'‘', u'’', u'“', u'”', u'•',
                                     u'–', u'—', u'˜', u'™', u'š', u'›', u'œ', u'ž', u'Ÿ'};
    // The five bytes the code page leaves undefined stand for the C1 controls of their number.
    static const char16_t undefined[] = {0x81, 0x8d, 0x8f, 0x90, 0x9d};
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
            out += u'?';
            continue;
        }
        const bool held =
            (c < 0x80 || (c >= 0xa0 && c <= 0xff)) ||
            std::find(std::begin(undefined), std::end(undefined), c) != std::end(undefined) ||
            std::find(std::begin(upper), std::end(upper), c) != std::end(upper);
        out += held ? QChar(c) : QChar(u'?');
    }
    return out;
}

void sameTotal(double a, double b)
{
    // The total is written with 15 significant digits.
    require(std::abs(a - b) <= 1e-13 * std::max(1.0, b), "monatgeb changed on the way");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const Input input = split(bytes);
    for (const QByteArray &file : input.files)
        readAllValues(file);

    // Start-up.
    clearDirectory();
    putFiles(input);
    store::DataFiles files(directory());
    const store::StoredData read = files.load();
    checkStoredData(read);
    std::array<bool, 4> absent{};
    for (int i = 0; i < 4; ++i)
        absent[i] = input.missing[i] || input.fifo[i];
    require(read == parseOf(input.files, absent), "load() and parse() read differently");
    QStringList fifos;
    for (int i = 0; i < 4; ++i) {
        if (input.fifo[i])
            fifos << store::DataFiles::fileNames()[i];
    }
    require(files.unreadable() == fifos, "unreadable() does not name the FIFOs");

    // The session: the notebook prepared and typed into, an entry added, the month checked.
    const QString prepared = book::preparedNotebook(read.notiztext);
    require(prepared.size() >= 3 && prepared.endsWith(u"\r\n"), "a prepared notebook too short");
    const QString stored = book::toStoredText(book::toEditorText(prepared) + input.typed);
    require(hasOnlyCrLf(stored), "the stored notebook has a line end other than CR LF");
    require(book::toStoredText(book::toEditorText(stored)) == stored,
            "the notebook changes on a second trip through the editor");

    book::PhoneBook phoneBook(read.buchnamen, read.buchnummern);
    require(phoneBook.size() == read.buchletzt + 1, "the phone book lost entries");
    const QString name = input.typed.left(input.typed.size() / 2);
    const QString number = input.typed.mid(input.typed.size() / 2);
    if (phoneBook.add(name, number)) {
        require(phoneBook.lookup(name) == number, "the entry just added is not found");
        // Removing a name takes the entry entered last, the one just added.
        require(phoneBook.remove(name) && phoneBook.buchnamen() == read.buchnamen &&
                    phoneBook.buchnummern() == read.buchnummern,
                "removing the entry just added left another book");
        phoneBook.add(name, number);
    }
    require(phoneBook.size() <= book::PhoneBook::capacity, "the phone book outgrew its capacity");
    // The list as the window shows it: all names, each pair in order.
    book::PhoneBookModel entries(phoneBook);
    const book::SortedNames shown(&entries);
    QStringList sorted;
    for (int row = 0; row < shown.rowCount(); ++row)
        sorted << shown.index(row, 0).data().toString();
    for (qsizetype row = 1; row < sorted.size(); ++row)
        require(book::compareNames(sorted.at(row - 1), sorted.at(row)) <= 0,
                "the list shows two names out of order");
    QStringList unsorted = phoneBook.buchnamen();
    std::sort(sorted.begin(), sorted.end());
    std::sort(unsorted.begin(), unsorted.end());
    require(sorted == unsorted, "sorting the names lost or made some");

    store::StoredData session;
    session.notiztext = stored;
    session.buchletzt = phoneBook.buchletzt();
    session.buchnamen = phoneBook.buchnamen();
    session.buchnummern = phoneBook.buchnummern();
    session.monat = read.monat;
    session.monatgeb = read.monatgeb;
    account::monthCheck(session.monat, session.monatgeb, input.today);
    require(session.monat == account::monthText(input.today), "the month check left another month");
    require(session.monatgeb == 0.0 || session.monatgeb == read.monatgeb,
            "the month check made up a total");

    // "Beenden", and the next start.
    require(files.save(session).isEmpty(), "saving into a sound directory failed");
    for (const QString &fifo : fifos)
        require(isFifo(QDir(directory()).filePath(fifo)), "a FIFO was replaced");
    store::DataFiles next(directory());
    store::StoredData again = next.load();
    checkStoredData(again);
    const std::array<QByteArray, 4> written{
        store::DataFiles::notizenBytes(session), store::DataFiles::teldatBytes(session),
        store::DataFiles::telbuchaBytes(session), store::DataFiles::telbuchbBytes(session)};
    // The missing files are there now; the FIFOs are still no files.
    store::StoredData expected = parseOf(written, input.fifo);
    sameTotal(again.monatgeb, expected.monatgeb);
    again.monatgeb = expected.monatgeb;
    require(again == expected, "the files do not hold what was saved");

    if (fifos.isEmpty()) {
        require(again.notiztext == throughCodePage(session.notiztext),
                "the notebook changed on its way through the file");
        require(again.buchletzt == session.buchletzt, "the phone book changed its size");
        for (int i = 0; i <= session.buchletzt; ++i) {
            require(again.buchnamen[i] == throughCodePage(session.buchnamen[i]),
                    "a name changed on its way through the file");
            require(again.buchnummern[i] == throughCodePage(session.buchnummern[i]),
                    "a number changed on its way through the file");
        }
        require(again.monat == session.monat, "the month changed on its way through the file");
        sameTotal(again.monatgeb, session.monatgeb);
    }
    return 0;
}
