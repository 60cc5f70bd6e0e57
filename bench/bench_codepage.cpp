// What keeping the notebook to Windows-1252 costs per entry, in a small and in a 1 MB notebook.
// The baseline is the same editor without the filter, measured in the same run: a filter that
// looked at the whole document on each keystroke would grow with the notebook, one that looks
// only at the change stays near 1x.

#include "widgets/codepagefilter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextCursor>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

QString notebook(qsizetype size)
{
    const QString call = u"Start: 05.3.96  14:07\nEnde: 14:10      0,36 DM\n\n"_s;
    QString text = u"Notizbuch\n\n"_s;
    while (text.size() < size)
        text += call;
    return text;
}

std::unique_ptr<QPlainTextEdit> editor(const QString &text, bool filtered)
{
    auto edit = std::make_unique<QPlainTextEdit>();
    edit->resize(300, 220);
    edit->setPlainText(text);
    if (filtered)
        widgets::keepTo1252(edit.get());
    edit->moveCursor(QTextCursor::End);
    return edit;
}

void typeKey(QWidget *widget, const QString &text, Qt::Key key = Qt::Key_unknown)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &release);
}

// Median microseconds per entry over several runs of entries into a fresh editor.
double microsPerEntry(const QString &text, bool filtered,
                      const std::function<void(QPlainTextEdit *)> &entry)
{
    constexpr int runs = 7;
    constexpr int entries = 300;
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        const auto edit = editor(text, filtered);
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < entries; ++i)
            entry(edit.get());
        times.push_back(double(timer.nsecsElapsed()) / 1e3 / entries);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void measure(const char *name, const std::function<void(QPlainTextEdit *)> &entry)
{
    const QString small = notebook(1024);
    const QString large = notebook(1024 * 1024);
    microsPerEntry(small, false, entry); // warm-up
    const double smallPlain = microsPerEntry(small, false, entry);
    const double smallKept = microsPerEntry(small, true, entry);
    const double largePlain = microsPerEntry(large, false, entry);
    const double largeKept = microsPerEntry(large, true, entry);
    std::printf("%-28s 1 KB: %7.1f us (%4.2f x unfiltered %7.1f us)   1 MB: %7.1f us (%4.2f x "
                "unfiltered %7.1f us)\n",
                name, smallKept, smallKept / smallPlain, smallPlain, largeKept,
                largeKept / largePlain, largePlain);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    std::printf("median microseconds per entry at the end of the notebook\n");
    // Each entry on a line of its own, so that the lines laid out stay short.
    measure("typed x, Enter", [](QPlainTextEdit *edit) {
        typeKey(edit, u"x"_s);
        typeKey(edit, u"\r"_s, Qt::Key_Return);
    });
    measure("typed L-stroke, Enter", [](QPlainTextEdit *edit) {
        typeKey(edit, u"ł"_s);
        typeKey(edit, u"\r"_s, Qt::Key_Return);
    });
    measure("pasted a Polish line",
            [](QPlainTextEdit *edit) { edit->insertPlainText(u"Łódź, Kraków\n"_s); });
    return 0;
}
