// Loading and saving the data files: a 1 MB, a 10 MB and a 100 MB notebook, a full phone book of
// 501 entries, and both together. The baseline writes and reads the same bytes with a plain QFile,
// so the ratio shows what the value format and the safe replacement cost on top of the disk.
// Then how each step of the exit's save grows from 10 to 100 MB (linear keeps the cost per
// character flat), and what one autosave costs the user-interface thread with a 1 MB notebook,
// against saving it there.

#include "book/notebook.h"
#include "book/notebooktext.h"
#include "medianms.h"
#include "store/archive.h"
#include "store/datafiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;
using store::Archive;
using store::DataFiles;
using store::StoredData;

namespace {

volatile qsizetype sink = 0;

QString notebookText(qsizetype bytes)
{
    const QString line = u"06.03.96 10:15:00 Fern, Gespräch mit Müller\r\n10:17:12 0,36 DM\r\n"_s;
    QString text = u"Notizbuch\r\n\r\n"_s;
    text.reserve(bytes + line.size());
    while (text.size() < bytes)
        text += line;
    return text;
}

StoredData fullPhoneBook()
{
    StoredData data;
    data.buchletzt = DataFiles::maxBuchletzt;
    data.monat = u"3"_s;
    data.monatgeb = 12.36;
    for (int i = 0; i <= data.buchletzt; ++i) {
        data.buchnamen.append(u"Teilnehmerin Nummer %1, Jülich"_s.arg(i));
        data.buchnummern.append(u"02461 / %1"_s.arg(100000 + i));
    }
    return data;
}

// The same bytes as save() writes, through a plain QFile, and read back.
void rawWrite(const QDir &dir, const StoredData &data)
{
    const QByteArray files[] = {DataFiles::notizenBytes(data), DataFiles::teldatBytes(data),
                                DataFiles::telbuchaBytes(data), DataFiles::telbuchbBytes(data)};
    for (int i = 0; i < 4; ++i) {
        QFile file(dir.filePath(u"raw%1"_s.arg(i)));
        if (file.open(QIODevice::WriteOnly))
            file.write(files[i]);
    }
}

void rawRead(const QDir &dir)
{
    for (int i = 0; i < 4; ++i) {
        QFile file(dir.filePath(u"raw%1"_s.arg(i)));
        if (file.open(QIODevice::ReadOnly))
            sink = sink + file.readAll().size();
    }
}

void measure(const char *name, const StoredData &data, int runs)
{
    QTemporaryDir temp;
    const QDir dir(temp.path());

    // A fresh DataFiles each time: one that has written these bytes already would skip them.
    const double save = medianMs(runs, [&] {
        DataFiles files(temp.path());
        sink = sink + files.save(data).size();
    });
    const double load = medianMs(runs, [&] {
        DataFiles files(temp.path());
        sink = sink + files.load().notiztext.size();
    });
    const double write = medianMs(runs, [&] { rawWrite(dir, data); });
    const double read = medianMs(runs, [&] { rawRead(dir); });

    std::printf("%-36s save %8.2f ms (%5.1f x raw write %7.2f ms)   load %8.2f ms (%5.1f x raw "
                "read %7.2f ms)\n",
                name, save, save / write, write, load, load / read, read);
}

// The steps of the exit's save for one notebook size, in milliseconds.
struct Steps
{
    double toStoredText = 0;
    double encode = 0;
    double save = 0;
};

Steps exitSteps(qsizetype bytes, int runs)
{
    const QString edited = book::toEditorText(notebookText(bytes));
    StoredData data;
    data.notiztext = book::toStoredText(edited);
    QTemporaryDir temp;
    Steps steps;
    steps.toStoredText = medianMs(runs, [&] { sink = sink + book::toStoredText(edited).size(); });
    steps.encode = medianMs(runs, [&] { sink = sink + DataFiles::notizenBytes(data).size(); });
    steps.save = medianMs(runs, [&] {
        DataFiles files(temp.path());
        sink = sink + files.save(data).size();
    });
    return steps;
}

void scaling()
{
    std::printf(
        "\nthe exit's save by notebook size, ns per character (linear growth keeps it flat;\n"
        "10 MB reuses freed heap memory, the larger sizes take fresh pages each time)\n");
    std::printf("%-8s %26s %26s %26s\n", "", "book::toStoredText", "value format + encode",
                "DataFiles::save");
    for (const int megabytes : {10, 50, 100}) {
        const qsizetype characters = qsizetype(megabytes) * 1024 * 1024;
        const Steps steps = exitSteps(characters, megabytes < 100 ? 5 : 3);
        const auto cell = [&](double ms) {
            std::printf(" %10.1f ms (%5.2f ns/ch)", ms, ms * 1e6 / double(characters));
        };
        std::printf("%4d MB ", megabytes);
        cell(steps.toStoredText);
        cell(steps.encode);
        cell(steps.save);
        std::printf("\n");
    }
}

void autosave()
{
    StoredData data = fullPhoneBook();
    const QString edited = book::toEditorText(notebookText(1024 * 1024));
    data.notiztext = book::toStoredText(edited);
    QTemporaryDir temp;

    const double inPlace = medianMs(15, [&] {
        DataFiles files(temp.path());
        sink = sink + files.save(data).size();
    });

    Archive saver(temp.path());
    // Each run hands over a notebook that differs from the last one written, so every
    // background save writes; the wait for it is not counted.
    int round = 0;
    std::vector<double> handOver;
    std::vector<double> withConversion;
    for (int i = 0; i < 31; ++i) {
        StoredData snapshot = data;
        snapshot.monat = QString::number(++round);
        QElapsedTimer timer;
        timer.start();
        saver.keep(snapshot);
        handOver.push_back(double(timer.nsecsElapsed()) / 1e6);
        saver.waitForIdle();

        timer.start();
        snapshot.notiztext = book::toStoredText(edited);
        snapshot.monat = QString::number(++round);
        saver.keep(std::move(snapshot));
        withConversion.push_back(double(timer.nsecsElapsed()) / 1e6);
        saver.waitForIdle();
    }
    std::sort(handOver.begin(), handOver.end());
    std::sort(withConversion.begin(), withConversion.end());
    const double handOverMs = handOver[handOver.size() / 2];
    const double withConversionMs = withConversion[withConversion.size() / 2];

    std::printf(
        "\nuser-interface thread per autosave, 1 MB notebook + full phone book (goal <= 5 ms)\n");
    std::printf("%-36s %8.3f ms (%7.4f x saving in place %7.2f ms)\n", "Archive::keep", handOverMs,
                handOverMs / inPlace, inPlace);
    std::printf("%-36s %8.3f ms (%7.4f x saving in place)\n", "toStoredText + keep",
                withConversionMs, withConversionMs / inPlace);
}

// The bytes of a 100 MB notebook as the window hands it over (in pieces, as edited) against
// making them of the stored form as one string, and against a plain copy of as many bytes.
void notebookBytes()
{
    const QString edited = book::toEditorText(notebookText(100 * 1024 * 1024));
    const book::NotebookText pieces(edited);
    StoredData asStored;
    StoredData asEdited;
    asEdited.notebook = pieces;
    const QByteArray expected = [&] {
        asStored.notiztext = book::toStoredText(edited);
        return DataFiles::notizenBytes(asStored);
    }();
    const double copy = medianMs(3, [&] {
        QByteArray bytes(expected.constData(), expected.size());
        sink = sink + bytes.size();
    });
    const double whole = medianMs(3, [&] {
        StoredData data;
        data.notiztext = book::toStoredText(edited);
        sink = sink + DataFiles::notizenBytes(data).size();
    });
    const double inPieces =
        medianMs(3, [&] { sink = sink + DataFiles::notizenBytes(asEdited).size(); });
    std::printf("the notebook's bytes, 100 MB (median of 3)%s\n",
                DataFiles::notizenBytes(asEdited) == expected ? "" : "  DIFFERENT BYTES");
    std::printf("%-36s %8.1f ms\n", "a copy of as many bytes", copy);
    std::printf("%-36s %8.1f ms (%5.2f x the copy)\n", "toStoredText + notizenBytes", whole,
                whole / copy);
    std::printf("%-36s %8.1f ms (%5.2f x the copy)\n", "from the pieces as edited", inPieces,
                inPieces / copy);
}

} // namespace

int main(int argc, char *argv[])
{
    StoredData oneMegabyte;
    oneMegabyte.notiztext = notebookText(1024 * 1024);
    StoredData tenMegabytes;
    tenMegabytes.notiztext = notebookText(10 * 1024 * 1024);
    StoredData everything = fullPhoneBook();
    everything.notiztext = oneMegabyte.notiztext;

    if (argc > 1 && qstrcmp(argv[1], "--notebook") == 0) {
        notebookBytes();
        return 0;
    }
    std::printf("median milliseconds per operation, all four files each time\n");
    measure("1 MB notebook", oneMegabyte, 15);
    measure("10 MB notebook", tenMegabytes, 7);
    measure("full phone book (501 entries)", fullPhoneBook(), 15);
    measure("1 MB notebook + full phone book", everything, 15);
    {
        StoredData hundredMegabytes;
        hundredMegabytes.notiztext = notebookText(100 * 1024 * 1024);
        measure("100 MB notebook", hundredMegabytes, 3);
    }
    scaling();
    autosave();
    return 0;
}
