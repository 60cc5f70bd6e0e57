#pragma once

#include "account/callsummary.h"
#include "overview/calloverviewui.h"
#include "overview/statement.h"
#include "store/calllist.h"
#include "store/fileerror.h"
#include "store/filesystem.h"
#include "store/monthhistory.h"

#include <QDate>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QPrinter;
class QStandardItemModel;

namespace overview {

class CallTableModel;
class MonthFilter;

// The questions the statement puts to the user; tests answer them by hand.
class StatementDialogs
{
public:
    virtual ~StatementDialogs() = default;
    // The PDF file to write, starting from the suggested path; empty when the user cancels.
    virtual QString pdfFileName(QWidget *parent, const QString &suggested) = 0;
    // Lets the user choose and set up the printer; false when cancelled.
    virtual bool setUpPrinter(QWidget *parent, QPrinter &printer) = 0;
    virtual void inform(QWidget *parent, const QString &text) = 0;
};

class SystemStatementDialogs final : public StatementDialogs
{
public:
    QString pdfFileName(QWidget *parent, const QString &suggested) override;
    bool setUpPrinter(QWidget *parent, QPrinter &printer) override;
    void inform(QWidget *parent, const QString &text) override;
};

// The window "Gesprächsübersicht": the months as bars and a chooser, the calls of the chosen
// month, span of days or partner in a table, their sums below, and the statement to print or
// keep as PDF. It opens at once; the call list's rows reach it in chunks (addCalls) while it
// shows its progress, then each call that ends (addCall) and each month that closes (addMonth).
class CallOverview : public QWidget
{
    Q_OBJECT
public:
    // Today's date, as the main window's clock has it: the running month is today's.
    using Today = std::function<QDate()>;

    CallOverview(QList<store::CallRecord> calls, const QList<store::MonthTotal> &closed,
                 Today today, QWidget *parent = nullptr);
    ~CallOverview() override;

    void setDialogs(std::unique_ptr<StatementDialogs> dialogs);
    // Where the call list lies, as the note on skipped rows names it.
    void setListPath(const QString &path) { listPath_ = path; }
    // What the statement's PDF is written through; the system's unless set.
    void setFileSystem(store::FileSystem &fileSystem) { fileSystem_ = &fileSystem; }

    // The chosen month; nullopt for "alle Monate" or a span.
    account::MonthChoice month() const;
    const account::Selection &selection() const;
    // The months offered, newest first (the chooser holds them, then "alle Monate").
    const QList<format::Month> &months() const { return months_; }
    const account::CallSummary &summary() const { return summary_; }
    // The statement of the chosen calls, with the figures the window shows.
    Statement statement() const;
    // Rows of the call list are still to come.
    bool isReading() const { return reading_; }

public slots:
    // The rows of the list are being read for the request: shows the progress until addCalls
    // says done; chunks of another request are not for this window.
    void beginReading(quint64 request);
    void addCalls(quint64 request, const QList<store::CallRecord> &chunk, qsizetype read,
                  qsizetype total, qsizetype skipped, bool done);
    void addCall(const store::CallRecord &call);
    void addMonth(const store::MonthTotal &total);
    void chooseMonth(const account::MonthChoice &month);
    void chooseSelection(const account::Selection &selection);
    void printStatement();
    void savePdf();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void connectControls();
    void refreshMonths();
    void refreshSums();
    void refreshNotes();
    void showChoice();
    void chooseSpan();
    void sortChosen(int index);
    void sortShown(int column, Qt::SortOrder order);
    void partnerActivated(const QModelIndex &index);
    void scrollToChosen();
    void fitPartnerColumn();
    void pdfWritten(const QString &path, const std::optional<store::SaveFailure> &failure);

    CallOverviewUi ui_;
    Today today_;
    QList<store::MonthTotal> closed_;
    QList<format::Month> months_;
    account::MonthAmounts monthAmounts_; // of the calls held, added up as they come
    account::CallSummary summary_;
    QList<account::Partner> partnerRows_; // the sums' partner rows, in their order
    std::unique_ptr<StatementDialogs> dialogs_;
    QString listPath_;
    store::FileSystem *fileSystem_ = &store::FileSystem::system();
    bool reading_ = false;
    bool spanChosen_ = false; // "Zeitraum …" chosen, its dates shown even where they make a month
    qsizetype skipped_ = 0;   // lines of the list that were no call at all
    quint64 request_ = 0;

    CallTableModel *model_ = nullptr;
    MonthFilter *filter_ = nullptr;
    QStandardItemModel *sumsModel_ = nullptr;
};

} // namespace overview
