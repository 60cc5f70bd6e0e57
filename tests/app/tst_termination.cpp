// The end by a termination signal while a file cannot be saved: nothing is asked (nobody may be
// there to answer), the rest is saved, and what was not is named at the next start. Only
// "Beenden" by the user asks. The notebook cannot be saved because a folder stands in its place.

#include "app/telgeb.h"
#include "store/datafiles.h"

#include "support/filebytes.h"
#include "support/manualclock.h"
#include "support/recordingdialogs.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>

using namespace store;
using namespace Qt::StringLiterals;

namespace {

// Answers "Erneut versuchen" and, while its question is shown, lets the test do something, as
// a signal that comes meanwhile.
class QuestionDialogs final : public Dialogs
{
public:
    void inform(QWidget *, const QString &text) override { informed << text; }
    void notify(QWidget *, const QString &) override {}
    SaveChoice saveFailed(QWidget *, const QString &text) override
    {
        questions << text;
        if (whileAsked)
            whileAsked();
        return SaveChoice::retry;
    }

    std::function<void()> whileAsked;
    QStringList informed;
    QStringList questions;
};

} // namespace

class TerminationTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void aSignalNeverAsks_data();
    void aSignalNeverAsks();
    void beendenAsks();

private:
    std::unique_ptr<TempDataDirectory> dir_;
    ManualClock clock_;
};

void TerminationTest::init()
{
    dir_ = std::make_unique<TempDataDirectory>();
    QVERIFY(QDir(dir_->path()).mkdir(DataFiles::notizen));
}

void TerminationTest::aSignalNeverAsks_data()
{
    QTest::addColumn<bool>("duringQuestion");
    QTest::newRow("the signal ends the program") << false;
    QTest::newRow("the signal comes while Beenden asks") << true;
}

void TerminationTest::aSignalNeverAsks()
{
    QFETCH(bool, duringQuestion);
    {
        QuestionDialogs dialogs;
        Telgeb w(clock_, dialogs, dir_->path());
        w.show();
        QSignalSpy finished(&w, &Telgeb::finished);
        if (duringQuestion) {
            dialogs.whileAsked = [&w] { w.terminate(); };
            w.beenden();
        } else {
            w.terminate();
        }
        QCOMPARE(finished.size(), 1);
        // One question at most: the one shown before the signal came.
        QCOMPARE(dialogs.questions.size(), duringQuestion ? 1 : 0);
    }
    // The rest is saved; the notebook's folder stands as it was.
    QVERIFY(QFile::exists(dir_->filePath(DataFiles::teldat)));
    QVERIFY(QFileInfo(dir_->filePath(DataFiles::notizen)).isDir());
    const QByteArray note = dir_->bytes(unsavedNote);
    QVERIFY2(note.contains("notizen.txt"), note.constData());

    // Room is made; the next start names what was not saved, once.
    QVERIFY(QDir(dir_->path()).rmdir(DataFiles::notizen));
    for (const int start : {1, 2}) {
        RecordingDialogs dialogs;
        Telgeb w(clock_, dialogs, dir_->path());
        const bool named = std::any_of(dialogs.informed.cbegin(), dialogs.informed.cend(),
                                       [&](const QString &text) { return text.toUtf8() == note; });
        QCOMPARE(named, start == 1);
        w.terminate();
    }
}

void TerminationTest::beendenAsks()
{
    QuestionDialogs dialogs;
    // "Erneut versuchen" each time; before the third the user has made room.
    dialogs.whileAsked = [&] {
        if (dialogs.questions.size() == 3)
            QVERIFY(QDir(dir_->path()).rmdir(DataFiles::notizen));
    };
    {
        Telgeb w(clock_, dialogs, dir_->path());
        w.show();
        w.beenden();
    }
    QCOMPARE(dialogs.questions.size(), 3);
    QVERIFY(dialogs.questions.first().contains(u"notizen.txt"_s));
    QVERIFY(QFileInfo(dir_->filePath(DataFiles::notizen)).isFile());
    // Saved in the end: nothing is left for the next start.
    QVERIFY(!QFile::exists(dir_->filePath(unsavedNote)));
}

QTEST_MAIN(TerminationTest)
#include "tst_termination.moc"
