// Writes the program's pictures and icons as PNG files below the directory given.

#include "programicon.h"
#include "windowpictures.h"

#include <QDir>
#include <QImageWriter>
#include <QString>

#include <cstdio>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

// No application object is created. Painting shapes on a QImage works without one, but drawing
// text would need a QGuiApplication.
int main(int argc, char *argv[])
{
    // Exit status 2 means wrong usage; 1 means that a directory or file could not be written.
    if (argc != 2) {
        std::fprintf(stderr, "usage: drawpictures <resource directory>\n");
        return 2;
    }
    const QDir target(QString::fromLocal8Bit(argv[1]));

    // Each of these two calls returns four cuts of one drawing, so they are made once here and
    // their parts listed below.
    const CentreFrame frame = centreFrame();
    const DisplayStrips strips = displayStrips();
    // Every picture is drawn before the first is written. Copying the images into the vector is
    // cheap because QImage shares its pixel data. The names are relative to the target directory
    // and use forward slashes, which Qt accepts on every platform.
    const std::vector<std::pair<QString, QImage>> files{
        {u"pictures/face-yellow.png"_s, buttonFace(QColor(0xf8, 0xbc, 0x00))},
        {u"pictures/face-orange.png"_s, buttonFace(QColor(0xf8, 0x84, 0x00))},
        {u"pictures/face-red.png"_s, buttonFace(QColor(0xf8, 0x00, 0x0c))},
        {u"pictures/face-violet.png"_s, buttonFace(QColor(0x57, 0x00, 0xf8))},
        {u"pictures/face-grey.png"_s, buttonFace(QColor(windowGrey))},
        {u"pictures/lamp-lit.png"_s, lampLit()},
        {u"pictures/lamp-unlit.png"_s, lampUnlit()},
        {u"pictures/telephone.png"_s, telephone()},
        {u"pictures/colourband.png"_s, colourBand()},
        {u"pictures/separator.png"_s, separator()},
        {u"pictures/vline.png"_s, verticalLine()},
        {u"pictures/frame-top.png"_s, frame.top},
        {u"pictures/frame-bottom.png"_s, frame.bottom},
        {u"pictures/frame-left.png"_s, frame.left},
        {u"pictures/frame-right.png"_s, frame.right},
        {u"pictures/strip-top.png"_s, strips.top},
        {u"pictures/strip-right.png"_s, strips.right},
        {u"pictures/strip-bottom.png"_s, strips.bottom},
        {u"pictures/strip-left.png"_s, strips.left},
        {u"pictures/logo.png"_s, logo()},
        {u"icons/wendrak-32.png"_s, programIcon32()},
        {u"icons/wendrak-48.png"_s, programIcon(48)},
        {u"icons/wendrak-64.png"_s, programIcon(64)},
        {u"icons/wendrak-128.png"_s, programIcon(128)},
        {u"icons/wendrak-256.png"_s, programIcon(256)},
    };

    for (const auto &[name, image] : files) {
        const QString path = target.filePath(name);
        // Creates the directory part of the path with any missing parents: for "res" and
        // "pictures/logo.png" that is "res/pictures". An existing directory counts as success.
        if (!QDir().mkpath(QFileInfo(path).path())) {
            std::fprintf(stderr, "cannot create the directory for %s\n", qPrintable(path));
            return 1;
        }
        QImageWriter writer(path, "png");
        // The first failure ends the run; files written before it stay in place.
        if (!writer.write(image)) {
            std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path),
                         qPrintable(writer.errorString()));
            return 1;
        }
    }
    return 0;
}
