// Feeds arbitrary bytes to the data-file reader: as one file through the value reader, and cut
// at NUL bytes into the four files that load() reads. Whatever is read must obey the limits
// and read back the same after writing.

#include "store/datafiles.h"
#include "store/valueformat.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void require(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "fuzz_reader: %s\n", what);
        std::abort();
    }
}

void readAllValues(const QByteArray &bytes)
{
    store::ValueReader reader(store::decode1252(bytes));
    // Every value but the ones at the end uses up at least one character.
    qsizetype values = 0;
    while (!reader.atEnd()) {
        const QString value = reader.next();
        store::toInteger(value, -1);
        require(std::isfinite(store::toNumber(value, 0.0)), "toNumber gave a non-finite number");
        require(++values <= bytes.size(), "the reader does not advance");
    }
    require(reader.next().isEmpty(), "a value behind the end is not empty");
}

store::StoredData loadFromParts(const QList<QByteArray> &parts)
{
    return store::DataFiles::parse([&](const QString &fileName) {
        const qsizetype index = store::DataFiles::fileNames().indexOf(fileName);
        return parts.value(index);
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

void checkRoundTrip(const store::StoredData &data)
{
    const QList<QByteArray> written{
        store::DataFiles::notizenBytes(data), store::DataFiles::teldatBytes(data),
        store::DataFiles::telbuchaBytes(data), store::DataFiles::telbuchbBytes(data)};
    store::StoredData again = loadFromParts(written);
    // The total is written with 15 significant digits.
    const double tolerance = 1e-13 * std::max(1.0, data.monatgeb);
    require(std::abs(again.monatgeb - data.monatgeb) <= tolerance, "monatgeb changed on the way");
    again.monatgeb = data.monatgeb;
    require(again == data, "data changed on its way through the files");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    readAllValues(bytes);

    const store::StoredData stored = loadFromParts(bytes.split('\0'));
    checkStoredData(stored);
    checkRoundTrip(stored);
    return 0;
}
