// Loading and saving the data files: a 1 MB and a 10 MB notebook, a full phone book of 501
// entries, and both together. The baseline writes and reads the same bytes with a plain QFile,
// so the ratio shows what the value format and the safe replacement cost on top of the disk.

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
using store::DataFiles;
using store::StoredData;

namespace {

volatile qsizetype sink = 0;

double medianMs(int runs, const std::function<void()> &work)
{
    work(); // warm-up
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

QString notebook(qsizetype bytes)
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
    const DataFiles files(temp.path());
    const QDir dir(temp.path());

    const double save = medianMs(runs, [&] { sink = sink + files.save(data).size(); });
    const double load = medianMs(runs, [&] { sink = sink + files.load().notiztext.size(); });
    const double write = medianMs(runs, [&] { rawWrite(dir, data); });
    const double read = medianMs(runs, [&] { rawRead(dir); });

    std::printf("%-36s save %8.2f ms (%5.1f x raw write %7.2f ms)   load %8.2f ms (%5.1f x raw "
                "read %7.2f ms)\n",
                name, save, save / write, write, load, load / read, read);
}

} // namespace

int main()
{
    StoredData oneMegabyte;
    oneMegabyte.notiztext = notebook(1024 * 1024);
    StoredData tenMegabytes;
    tenMegabytes.notiztext = notebook(10 * 1024 * 1024);
    StoredData everything = fullPhoneBook();
    everything.notiztext = oneMegabyte.notiztext;

    std::printf("median milliseconds per operation, all four files each time\n");
    measure("1 MB notebook", oneMegabyte, 15);
    measure("10 MB notebook", tenMegabytes, 7);
    measure("full phone book (501 entries)", fullPhoneBook(), 15);
    measure("1 MB notebook + full phone book", everything, 15);
    return 0;
}
