#pragma once

#include "account/callsummary.h"
#include "overview/statement.h"
#include "store/calllist.h"
#include "store/monthhistory.h"

#include <QDate>
#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QPrinter;
class QPushButton;
class QScrollArea;
class QStandardItemModel;
class QTableView;
class QTreeView;

namespace overview {

class CallTableModel;
class MonthBars;
class MonthFilter;

// Today's date and the running month's charges, as the main window has them.
struct RunningMonth
{
    QDate today;
    double monatgeb = 0.0;
};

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
// month in a table, their sums beside it, and the statement to print or keep as PDF. It holds
// the call list's rows and the closed months it was opened with, and the main window hands it
// each call that ends and each month that closes.
class CallOverview : public QWidget
{
    Q_OBJECT
public:
    using Running = std::function<RunningMonth()>;

    CallOverview(QList<store::CallRecord> calls, const QList<store::MonthTotal> &closed,
                 Running running, QWidget *parent = nullptr);
    ~CallOverview() override;

    void setDialogs(std::unique_ptr<StatementDialogs> dialogs);

    // The chosen month; nullopt for "alle Monate".
    const account::MonthChoice &month() const;
    // The months offered, newest first (the chooser holds them, then "alle Monate").
    const QList<account::Month> &months() const { return months_; }
    const account::CallSummary &summary() const { return summary_; }
    // The statement of the chosen month, with the figures the window shows.
    Statement statement() const;

    MonthBars *bars() const { return bars_; }
    QComboBox *chooser() const { return chooser_; }
    QTableView *table() const { return table_; }
    MonthFilter *filter() const { return filter_; }
    QTreeView *sumsView() const { return sumsView_; }
    QStandardItemModel *sumsModel() const { return sumsModel_; }
    QPushButton *printButton() const { return print_; }
    QPushButton *pdfButton() const { return pdf_; }

public slots:
    void addCall(const store::CallRecord &call);
    void addMonth(const store::MonthTotal &total);
    void chooseMonth(const account::MonthChoice &month);
    void printStatement();
    void savePdf();

private:
    void buildUi();
    void refreshMonths();
    void refreshSums();
    void showChoice();

    Running running_;
    QList<store::MonthTotal> closed_;
    QList<account::Month> months_;
    account::CallSummary summary_;
    std::unique_ptr<StatementDialogs> dialogs_;

    CallTableModel *model_ = nullptr;
    MonthFilter *filter_ = nullptr;
    QStandardItemModel *sumsModel_ = nullptr;
    MonthBars *bars_ = nullptr;
    QScrollArea *barsArea_ = nullptr;
    QComboBox *chooser_ = nullptr;
    QTableView *table_ = nullptr;
    QTreeView *sumsView_ = nullptr;
    QLabel *callCount_ = nullptr;
    QPushButton *print_ = nullptr;
    QPushButton *pdf_ = nullptr;
};

} // namespace overview
