// Print and Print Preview of the real report window, with the real web engine, Qt's print
// dialog and a private CUPS scheduler started by the test: what reaches the queue (a titled
// vector PDF of the pages chosen, with the dialog's options), what "Print to File" writes, what
// the status line says, and the preview fitted to the screen, scrolled by the keyboard, zoomed,
// printing from itself.
#include "cups_server.h"
#include "dialogs.h"
#include "modal.h"
#include "msgbox.h"
#include "printpreview.h"
#include "process.h"
#include "qstringconversion.h"
#include "report_window.h"
#include "reportdlg.h"
#include "row_name.h"
#include "scratch.h"
#include "source_dir.h"
#include "temp_folder.h"
#include "webbrowser2.h"
#include "windowsearch.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPdfDocument>
#include <QPdfView>
#include <QPrintDialog>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <sys/stat.h>

using tessarel::test::AnswerNextMessageBox;
using tessarel::test::CupsServer;
using tessarel::test::SourceDir;
using tessarel::test::WaitUntil;
using tessarel::test::WhenModal;

using namespace tessarel::res;

namespace {

// UTF-8 std::string form of a QString: gtest compares and streams it readably, where a QString has
// no operator for std::ostream.
std::string S(const QString& s) {
    return s.toStdString();
}

// The receipt of a long incident: numbered lines, each one findable in the printed text.
CStringArray ReceiptOf(int lines) {
    CStringArray receipt;
    for (int i = 0; i < lines; ++i)
        receipt.Add(CString(QStringLiteral("ITEM %1 GROCERIES        1.00")
                                .arg(i, 4, 10, QLatin1Char('0'))
                                .toStdU16String()));
    return receipt;
}

QString Tool(const QString& program, const QStringList& args) {
    // Returns what the program wrote to its standard output. Neither its exit code nor its error
    // output is looked at, so a caller judges by the text alone.
    QProcess p;
    p.start(program, args);
    // False after 60 seconds and also when the program could not be started. The marker text
    // returned then turns up in the failing comparison and names the program.
    if (!p.waitForFinished(60000))
        return QStringLiteral("<%1 did not finish>").arg(program);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// With first left at 0 the whole document is read; PdfText(path, 2, 3) adds "-f 2 -l 3", both
// pages included. The closing "-" sends the text to standard output, where Tool() picks it up. The
// attribute [[maybe_unused]], here and on the helpers below, is needed because their callers are
// left out when TESSAREL_SCALED_PREVIEW is defined.
[[maybe_unused]] QString PdfText(const QString& path, int first = 0, int last = 0) {
    QStringList args{QStringLiteral("-layout")};
    if (first > 0)
        args << QStringLiteral("-f") << QString::number(first) << QStringLiteral("-l")
             << QString::number(last);
    return Tool(QStringLiteral("pdftotext"), args << path << QStringLiteral("-"));
}

// What tests/support/check_pdf_sheets.py finds wrong with the PDF at path (margins, the incident
// and "Page n of N" on every page, the metadata); empty when nothing.
[[maybe_unused]] QString SheetFaults(const QString& path, const QStringList& expect) {
    QProcess p;
    // Error output is read along with the normal output, so a Python traceback ends up in the
    // test's message too.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("python3"),
            QStringList{QString::fromStdString(SourceDir() + "/tests/support/check_pdf_sheets.py"),
                        path} +
                expect);
    if (!p.waitForFinished(120000))
        return QStringLiteral("<the checker did not finish>");
    const QString out = QString::fromUtf8(p.readAll());
    // The exit code decides, not the output: whatever the checker prints on exit code 0 is
    // dropped. A failure without output gets a text of its own, because an empty result means that
    // nothing was found.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return out.isEmpty() ? QStringLiteral("<the checker failed>") : out;
    return QString();
}

[[maybe_unused]] int PdfPages(const QString& path) {
    const QString info = Tool(QStringLiteral("pdfinfo"), {path});
    // MultilineOption lets ^ match at the start of the "Pages:" line in the middle of pdfinfo's
    // output. Without such a line, as with Tool()'s marker text, the result is -1, which no
    // expected page count equals.
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption)
            .match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Words nearer an edge of their page than limit points, as pdftotext -bbox places them.
[[maybe_unused]] QStringList WordsNearTheEdges(const QString& path, double limit) {
    const QString xml =
        Tool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    QStringList near;
    // The size of the page last seen. The words of a page follow its <page> line in the output, so
    // each word is measured against the page it stands on, even if the pages differ in size.
    double width = 0, height = 0;
    const QRegularExpression page(QStringLiteral("<page width=\"([\\d.]+)\" height=\"([\\d.]+)\""));
    const QRegularExpression word(QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" "
                                                 "xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)<"));
    for (const QString& line : xml.split(QLatin1Char('\n'))) {
        if (const auto m = page.match(line); m.hasMatch()) {
            width = m.captured(1).toDouble();
            height = m.captured(2).toDouble();
        } else if (const auto w = word.match(line); w.hasMatch()) {
            // Coordinates run from the top left corner in points, so the right and bottom edges
            // are compared with the size less the limit. With a limit of 28.35 on a page 595 wide,
            // a word is reported when its xMin is below 28.35 or its xMax above 566.65.
            if (w.captured(1).toDouble() < limit || w.captured(2).toDouble() < limit ||
                w.captured(3).toDouble() > width - limit ||
                w.captured(4).toDouble() > height - limit)
                near << w.captured(5);
        }
    }
    return near;
}

bool IsPrintDialog(QWidget* w) {
    return qobject_cast<QPrintDialog*>(w) != nullptr;
}

// Finds a widget by type and object name at any depth below parent, null when there is none. The
// names passed in are those inside Qt's own print dialog, which this code does not set.
template <typename T> T* Child(QWidget* parent, const char* name) {
    return parent->findChild<T*>(QLatin1String(name));
}

// What the test chooses in the print dialog before it presses Print.
struct Choice {
    QString printer;      // an entry of the printer list; empty: the one the dialog offers
    QString file;         // with "Print to File": where
    int from = 0, to = 0; // a page range; 0: all pages
    int copies = 1;
    QString duplex; // "duplexLong", "duplexShort", "noDuplex"; empty: as offered
    bool grayscale = false;
};

// "Print to File" into path.
[[maybe_unused]] Choice ToFile(const QString& path) {
    Choice c;
    // AnswerPrint() looks for this as a part of an entry's text, so it need not be the whole
    // label.
    c.printer = QStringLiteral("PDF");
    c.file = path;
    return c;
}

// The test's queue, pages from to to.
[[maybe_unused]] Choice Pages(int from, int to) {
    Choice c;
    // Names the queue outright instead of taking the printer the dialog offers, which is what an
    // empty name means.
    c.printer = QStringLiteral("TestPrinter");
    c.from = from;
    c.to = to;
    return c;
}

// What the test saw of the print dialog.
struct Seen {
    // Filled in by the callback of AnswerPrint(). As long as dialog is false no print dialog has
    // come and the other fields hold their defaults, so the tests check it first; -1 cannot be
    // mistaken for a real page number.
    bool dialog = false;
    bool rangesOffered = false;
    int minPage = -1, maxPage = -1;
    QWidget* parentWindow = nullptr;
};

// Gives each test a home and temporary folder of its own and the sample incident. The scheduler
// and the window are left to the test, since printing to a file and looking at the preview need no
// queue; the tests that do use one call StartCups() before MakeWindow().
class PrintFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_THROW(m_folder = std::make_unique<tessarel::test::TempFolder>("tessarel-print"));
        m_base = QString::fromLocal8Bit(m_folder->path().c_str());
        // The environment is changed here, before a test makes its window, so that whatever the
        // window or its dialogs look up in these variables is already the private folder.
        m_env.set("TMPDIR", m_folder->path());
        // Created first, because HOME and XDG_CONFIG_HOME are about to point into it.
        QDir(m_base).mkpath(QStringLiteral("home/.config"));
        m_env.set("HOME", QFile::encodeName(m_base + "/home").constData());
        m_env.set("XDG_CONFIG_HOME", QFile::encodeName(m_base + "/home/.config").constData());
        m_sample = std::make_unique<tessarel::test::SampleIncident>(SourceDir());
    }
    void TearDown() override {
        // The order matters: the window goes while the scheduler, the environment and the folder
        // it was working with are still there; then the scheduler; and the folder last, once the
        // environment no longer points into it.
        m_dlg.reset();
        m_cups.reset();
        m_env.restore();
        m_folder.reset();
    }

    void StartCups() {
        m_cups = std::make_unique<CupsServer>();
        // A scheduler that did not come up fails here with its own error text, rather than later
        // as a print dialog without the expected printer.
        ASSERT_TRUE(m_cups->ok()) << m_cups->error();
    }

    void MakeWindow(int receiptLines) {
        // Kept in a member because args carries just its address: a local array would be gone when
        // this method returns, while the window lives on. Calling this again replaces the receipt
        // that the address leads to.
        m_receipt = ReceiptOf(receiptLines);
        tessarel::IncidentArgs args = m_sample->Args();
        args.receiptLines = &m_receipt;
        m_dlg = std::make_unique<CReportDlg>(args, nullptr);
    }

    // The bytes of `tessarel pdf` of the sample incident with receiptLines lines as MakeWindow
    // gives them; empty when it failed.
    std::string PdfOfTheSameIncident(int receiptLines) const {
        const std::string source = SourceDir();
        // Quotes a text as a JSON string. A quotation mark or backslash gets a backslash in front,
        // so a"b becomes "a\"b". Control characters are not handled, and the texts passed here,
        // such as the receipt lines, are expected to have none.
        const auto json = [](const QString& text) {
            QString out = QStringLiteral("\"");
            for (const QChar c : text) {
                if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
                    out += QLatin1Char('\\');
                out += c;
            }
            return out + QLatin1Char('"');
        };
        QStringList lines;
        const CStringArray receipt = ReceiptOf(receiptLines);
        for (int i = 0; i < receipt.GetSize(); ++i)
            lines << json(tessarel::ToQString(receipt.GetAt(i)));
        const tessarel::IncidentArgs a = tessarel::test::SampleIncidentTexts();
        const auto q = [](const char16_t* s) { return QString::fromUtf16(s); };
        // The values go in through one arg() call, which fills the places in a single pass: a "%1"
        // inside a value stays as it is. With chained calls it would be taken for a place to fill.
        // The receipt lines are joined on afterwards, outside arg().
        const QString text =
            QStringLiteral("{\"image\": %1, \"logo\": %2, \"template\": %3, \"site\": %4, "
                           "\"camera\": %5, \"date\": %6, \"frameTime\": %7, "
                           "\"transaction\": %8, \"transactionTime\": %9, \"receiptLines\": [")
                .arg(json(QString::fromStdString(source + "/samples/frame.jpg")),
                     json(QString::fromStdString(source + "/samples/logo.png")),
                     json(QString::fromStdString(source + "/samples/template.htm")),
                     json(q(a.site)), json(q(a.camera)), json(q(a.date)), json(q(a.frameTime)),
                     json(q(a.transaction)), json(q(a.transactionTime))) +
            lines.join(QStringLiteral(",\n")) + QStringLiteral("]}");
        const QString input = m_base + QStringLiteral("/incident.json");
        const QString output = m_base + QStringLiteral("/incident.pdf");
        {
            // The block around f closes the file, and so writes out its buffer, before the tool
            // below opens it by name.
            QFile f(input);
            if (!f.open(QIODevice::WriteOnly) || f.write(text.toUtf8()) < 0)
                return {};
        }
        const tessarel::test::RunResult r = tessarel::test::RunProgram(
            TESSAREL_TOOL,
            {"pdf", input.toStdString(), "-o", output.toStdString(), "--timeout", "120"}, {}, {},
            {}, 180);
        // EXPECT and not ASSERT, because gtest's fatal checks can be used only in functions that
        // return void. The failure is recorded, and the caller then gets whatever file there is,
        // or an empty string.
        EXPECT_EQ(r.exitCode, 0) << r.err;
        QFile f(output);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return f.readAll().toStdString();
    }

    QAbstractButton* Button(int id) const {
        return qobject_cast<QAbstractButton*>(m_dlg->GetDlgItem(id));
    }

    // A hidden label counts as no status, so a text left in it from before is not reported. It
    // also means that the status has to be read while the window is still showing; the tests copy
    // it before they call EndDialog().
    QString Status() const {
        auto* label = m_dlg->findChild<QLabel*>(QStringLiteral("saveStatus"));
        return label && label->isVisible() ? label->text() : QString();
    }

    // Answers the next print dialog with choice and presses its Print.
    std::shared_ptr<Seen> AnswerPrint(const Choice& choice) {
        // Shared between the caller and the callback, because the dialog opens after this method
        // has returned. For the same reason the callback holds a copy of choice and not a
        // reference.
        auto seen = std::make_shared<Seen>();
        WhenModal(IsPrintDialog, [seen, choice](QWidget* w) {
            auto* d = qobject_cast<QPrintDialog*>(w);
            seen->dialog = true;
            seen->rangesOffered = d->testOption(QAbstractPrintDialog::PrintPageRange);
            seen->minPage = d->minPage();
            seen->maxPage = d->maxPage();
            // The top-level window above the dialog's parent: the result is the report window or
            // the preview even when the parent is a widget inside it.
            seen->parentWindow = d->parentWidget() ? d->parentWidget()->window() : nullptr;
            // The printer is chosen before anything else, since Qt's dialog adapts the file name,
            // sides and colours it offers to the printer selected. Set the other way round, the
            // later change could undo them.
            auto* printers = Child<QComboBox>(d, "printers");
            if (printers && !choice.printer.isEmpty()) {
                // Matched as a part of the entry, which may say more than the name. findText()
                // gives -1 when nothing matches, and the check below then names the missing
                // printer.
                const int at = printers->findText(choice.printer, Qt::MatchContains);
                EXPECT_GE(at, 0) << "no " << S(choice.printer) << " in the printer list";
                printers->setCurrentIndex(at);
            }
            if (auto* file = Child<QLineEdit>(d, "filename"); file && !choice.file.isEmpty())
                file->setText(choice.file);
            if (choice.from > 0) {
                // The two page numbers count only while this button is checked; otherwise the
                // dialog stays with the whole report. Both ends belong to the range, so 2 to 3
                // means two pages.
                Child<QRadioButton>(d, "printRange")->setChecked(true);
                Child<QSpinBox>(d, "to")->setValue(choice.to);
                Child<QSpinBox>(d, "from")->setValue(choice.from);
            }
            if (auto* copies = Child<QSpinBox>(d, "copies"))
                copies->setValue(choice.copies);
            if (!choice.duplex.isEmpty()) {
                auto* duplex = d->findChild<QRadioButton*>(choice.duplex);
                // setChecked() works on a disabled button as well, so isEnabled() is what shows
                // that the dialog offers these sides for the printer.
                EXPECT_TRUE(duplex && duplex->isEnabled()) << S(choice.duplex) << " not offered";
                if (duplex)
                    duplex->setChecked(true);
            }
            if (choice.grayscale)
                if (auto* gray = Child<QRadioButton>(d, "grayscale"))
                    gray->setChecked(true);
            // Ends the dialog with the result its Print button gives, which lets the click that
            // opened it go on.
            d->accept();
        });
        return seen;
    }

    // The answer is set up before the click because the command runs inside click(): it does not
    // return until the dialog has been closed, and nothing after it could answer. The record goes
    // out through a pointer, so the caller's variable is set before the dialog opens.
    void Print(const Choice& choice, std::shared_ptr<Seen>* seen) {
        *seen = AnswerPrint(choice);
        Button(IDC_PRINT)->click();
    }

    // Destruction runs backwards through these members, so their order agrees with TearDown(): the
    // window goes before the scheduler, the receipt, the sample and the folder, which it was made
    // from or works with.
    std::unique_ptr<tessarel::test::TempFolder> m_folder;
    QString m_base;
    tessarel::test::EnvGuard m_env;
    std::unique_ptr<tessarel::test::SampleIncident> m_sample;
    CStringArray m_receipt;
    std::unique_ptr<CupsServer> m_cups;
    std::unique_ptr<CReportDlg> m_dlg;
};

// Built a second time at a scale factor of 2 for the preview's cases alone, under names of
// their own.
#ifdef TESSAREL_SCALED_PREVIEW
class ScaledPrintPreview : public PrintFixture {};
// TEST_F expands the macro before it forms the name, so the same case is
// ScaledPrintPreview.PreviewFitsTheScreen in one build and PrintPreview.PreviewFitsTheScreen in
// the other.
#define PREVIEW_SUITE ScaledPrintPreview
#else
class PrintPreview : public PrintFixture {};
#define PREVIEW_SUITE PrintPreview
#endif

// Expected both as the job's title in the queue and as the title in the PDF itself. It is made of
// the sample incident's site and transaction, and is compared whole, the en dash included.
const QString kJobTitle = QStringLiteral("Incident Report \u2013 Riverside Market \u2013 T-118734");

#ifndef TESSAREL_SCALED_PREVIEW

// ---- To the queue ------------------------------------------------------------------------

TEST_F(PrintFixture, ALongReceiptReachesTheQueueAsATitledVectorPdfAndTheWindowSaysSo) {
    StartCups();
    MakeWindow(2000);
    std::shared_ptr<Seen> seen;
    QString status;
    tessarel::test::RunLoaded(
        *m_dlg,
        [&] {
            // An empty Choice takes the dialog as it is offered: all pages, one copy, and the
            // printer already selected, which the status line below expects to be TestPrinter.
            Print(Choice{}, &seen);
            status = Status();
            m_dlg->EndDialog(IDOK);
        },
        180000);
    ASSERT_TRUE(seen && seen->dialog) << "no print dialog";
    EXPECT_TRUE(seen->rangesOffered) << "the dialog offers no page ranges";
    EXPECT_EQ(seen->minPage, 1);
    ASSERT_TRUE(m_cups->waitForJobs(1));
    const auto jobs = m_cups->jobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].title, S(kJobTitle));
    const std::string document = m_cups->document(jobs[0].id);
    // The signature at the start of a PDF. It shows that the document went to the queue as PDF and
    // not converted to another format.
    ASSERT_EQ(document.substr(0, 5), "%PDF-");
    // A vector job: a few hundred KB, where the rasterised pages were tens of MB.
    EXPECT_LT(document.size(), 2u * 1024 * 1024) << document.size() << " bytes";
    // The PDF tools read from a path, so the bytes taken from the queue are first written to a
    // file.
    const QString copy = m_base + QStringLiteral("/job.pdf");
    {
        QFile out(copy);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(document.data(), static_cast<qint64>(document.size()));
    }
    const int pages = PdfPages(copy);
    EXPECT_GT(pages, 20) << "2,000 lines make many pages";
    EXPECT_EQ(seen->maxPage, pages) << "the dialog was told another page count";
    const QString text = PdfText(copy);
    for (const char* line : {"ITEM 0000 GROCERIES", "ITEM 1000 GROCERIES", "ITEM 1999 GROCERIES"})
        EXPECT_TRUE(text.contains(QLatin1String(line))) << line << " is not text in the job";
    // 10 mm in points: 10 / 25.4 * 72 is about 28.35. Comparing with an empty list makes a failure
    // print the words that stand too near the edge.
    EXPECT_EQ(WordsNearTheEdges(copy, 10 / 25.4 * 72), QStringList()) << "text within 10 mm";
    EXPECT_EQ(S(status), "Sent to the printer TestPrinter as job " + std::to_string(jobs[0].id));
    // Every sheet says where it belongs: the incident and its place in the whole report.
    for (int page = 1; page <= pages; ++page) {
        // Read one page at a time, so that a footer on the wrong sheet is noticed: of 25 pages,
        // the third has to say "Page 3 of 25" itself.
        const QString sheet = PdfText(copy, page, page);
        EXPECT_TRUE(sheet.contains(QStringLiteral("Page %1 of %2").arg(page).arg(pages)))
            << "no \"Page " << page << " of " << pages << "\" on its sheet";
        EXPECT_TRUE(sheet.contains(QLatin1String("Riverside Market"))) << "page " << page;
        EXPECT_TRUE(sheet.contains(QLatin1String("T-118734"))) << "page " << page;
    }
    EXPECT_EQ(
        S(SheetFaults(
            copy,
            {QStringLiteral("--site"), QStringLiteral("Riverside Market"),
             QStringLiteral("--transaction"), QStringLiteral("T-118734"), QStringLiteral("--title"),
             kJobTitle, QStringLiteral("--pages"), QString::number(pages),
             // The incident's times, read in the machine's zone.
             QStringLiteral("--sheet-text"), QStringLiteral("Frame Time: 2026-11-27 14:32:07"),
             QStringLiteral("--field"), QStringLiteral("FrameTimeClock=2026-11-27T14:32:07"),
             QStringLiteral("--field"),
             QStringLiteral("TransactionTimeClock=2026-11-27T14:31:52")})),
        "");
    // No bigger than twice what `tessarel pdf` writes of the same incident.
    const std::string file = PdfOfTheSameIncident(2000);
    // Stops here when the tool gave no file, as the size limit below would be 0 and its message
    // misleading.
    ASSERT_FALSE(file.empty());
    EXPECT_LE(document.size(), 2 * file.size())
        << "the job " << document.size() << " bytes, tessarel pdf " << file.size();
    // With this variable set to a path, the job is kept there for a person to open; the folder it
    // lies in is this test's own.
    if (const QByteArray keep = qgetenv("TESSAREL_TEST_KEEP_JOB"); !keep.isEmpty())
        QFile::copy(copy, QString::fromLocal8Bit(keep));
}

TEST_F(PrintFixture, PagesTwoToThreePrintTwoPages) {
    StartCups();
    // Enough lines for at least four pages, which is checked below: pages 2 and 3 then lie inside
    // the report, with others before and after them.
    MakeWindow(400);
    // The time printed on each sheet fixed: the two jobs' pages compare equal.
    m_env.set("SOURCE_DATE_EPOCH", "1795786327");
    std::shared_ptr<Seen> all, range;
    tessarel::test::RunLoaded(
        *m_dlg,
        [&] {
            // The whole report first, to know what pages 2 and 3 hold on that sheet.
            Print(Choice{}, &all);
            Print(Pages(2, 3), &range);
            m_dlg->EndDialog(IDOK);
        },
        180000);
    ASSERT_TRUE(all && all->dialog && range && range->dialog);
    ASSERT_TRUE(m_cups->waitForJobs(2));
    const auto jobs = m_cups->jobs();
    ASSERT_EQ(jobs.size(), 2u);
    QStringList copies;
    // The jobs are taken in the order they were printed: copies[0] is the whole report and
    // copies[1] the range.
    for (const auto& job : jobs) {
        const std::string document = m_cups->document(job.id);
        copies << m_base + QStringLiteral("/job%1.pdf").arg(job.id);
        QFile out(copies.last());
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(document.data(), static_cast<qint64>(document.size()));
    }
    ASSERT_GE(PdfPages(copies[0]), 4);
    EXPECT_EQ(PdfPages(copies[1]), 2);
    // The sheets carry their place in the whole report, so this also holds the range to the
    // report's own numbering: a job that started again at "Page 1 of 2" would differ.
    EXPECT_EQ(S(PdfText(copies[1])), S(PdfText(copies[0], 2, 3)));
    EXPECT_EQ(jobs[1].title, S(kJobTitle));
}

// The dialog's copies, sides and colour, as the job carries them.
struct OptionRow {
    const char* name;
    int copies;
    QString duplex;
    bool grayscale;
    // What the job's "sides" and "print-color-mode" attributes should say; the fields before it
    // are what is chosen in the dialog.
    std::string sides;
    std::string colour;
    // gtest finds this by the type of its argument and prints the row's name with it. Without it,
    // a failure would show the bytes of the struct.
    friend void PrintTo(const OptionRow& r, std::ostream* os) { *os << r.name; }
};

// PrintFixture is a plain test fixture, so the parameter comes in through WithParamInterface,
// which adds GetParam() without a second ::testing::Test base.
class PrintOptions : public PrintFixture, public ::testing::WithParamInterface<OptionRow> {};

TEST_P(PrintOptions, ReachTheJob) {
    const OptionRow& row = GetParam();
    StartCups();
    MakeWindow(20);
    std::shared_ptr<Seen> seen;
    Choice choice;
    choice.copies = row.copies;
    choice.duplex = row.duplex;
    choice.grayscale = row.grayscale;
    tessarel::test::RunLoaded(
        *m_dlg,
        [&] {
            Print(choice, &seen);
            m_dlg->EndDialog(IDOK);
        },
        120000);
    ASSERT_TRUE(seen && seen->dialog);
    ASSERT_TRUE(m_cups->waitForJobs(1));
    const auto job = m_cups->jobs().at(0);
    // A job without a copies attribute means one copy, so its absence counts as "1". Missing sides
    // or colour become an empty string, which no row expects, and fail.
    EXPECT_EQ(job.attributes.count("copies") ? job.attributes.at("copies") : "1",
              std::to_string(row.copies));
    EXPECT_EQ(job.attributes.count("sides") ? job.attributes.at("sides") : "", row.sides);
    EXPECT_EQ(job.attributes.count("print-color-mode") ? job.attributes.at("print-color-mode") : "",
              row.colour);
}

// Between them the rows take each of the three sides once, and one, two and three copies, so that
// an option stuck at a fixed value fails in at least one row.
INSTANTIATE_TEST_SUITE_P(
    Rows, PrintOptions,
    ::testing::Values(OptionRow{"two_copies_long_edge", 2, QStringLiteral("duplexLong"), false,
                                "two-sided-long-edge", "color"},
                      OptionRow{"one_copy_short_edge_colour", 1, QStringLiteral("duplexShort"),
                                false, "two-sided-short-edge", "color"},
                      OptionRow{"three_copies_one_sided", 3, QStringLiteral("noDuplex"), false,
                                "one-sided", "color"}),
    tessarel::test::RowName());

// A queue that takes no jobs: the operator learns why, in a box and in the status line.
TEST_F(PrintFixture, AQueueThatRefusesSaysWhyNot) {
    StartCups();
    tessarel::test::Command reject;
    // The -h option addresses the test's own scheduler through its socket, not the one the machine
    // may be running; -r gives the reason. The queue still exists and can be chosen in the dialog,
    // but turns new jobs away.
    reject.argv = {"/usr/sbin/cupsreject", "-h",           m_cups->socket(), "-r",
                   "out of paper",         m_cups->queue()};
    ASSERT_TRUE(tessarel::test::Run(reject).exitedZero());
    MakeWindow(5);
    std::shared_ptr<Seen> seen;
    std::shared_ptr<tessarel::test::MessageBoxSeen> box;
    QString status;
    tessarel::test::RunLoaded(
        *m_dlg,
        [&] {
            // Set up before printing, like the answer to the print dialog: an unanswered message
            // box would keep its modal loop running and hold up the test.
            box = AnswerNextMessageBox();
            Print(Choice{}, &seen);
            WaitUntil([&] { return box->seen; });
            status = Status();
            m_dlg->EndDialog(IDOK);
        },
        120000);
    ASSERT_TRUE(seen && seen->dialog);
    ASSERT_TRUE(box && box->seen) << "no message box";
    // Only the beginning is compared, since the reason that follows is worded elsewhere.
    EXPECT_TRUE(box->text.startsWith(QStringLiteral("Could not print the report on TestPrinter: ")))
        << S(box->text);
    EXPECT_TRUE(status.startsWith(QStringLiteral("Not printed on TestPrinter: "))) << S(status);
    EXPECT_FALSE(status.contains(QStringLiteral("Sent to"))) << S(status);
    EXPECT_TRUE(m_cups->jobs().empty());
}

// ---- To a file ---------------------------------------------------------------------------

TEST_F(PrintFixture, PrintToFileWritesTheVectorPdfInsideItsMargins) {
    MakeWindow(300);
    const QString target = m_base + QStringLiteral("/printed.pdf");
    std::shared_ptr<Seen> seen;
    QString status;
    // With the umask 027 a file created with mode 0666 ends up as 0640, which the check below
    // expects. The umask belongs to the whole process, so it is put back right after the window
    // closes, before an ASSERT can leave the test.
    const mode_t previous = ::umask(027);
    tessarel::test::RunLoaded(
        *m_dlg,
        [&] {
            Print(ToFile(target), &seen);
            status = Status();
            m_dlg->EndDialog(IDOK);
        },
        120000);
    ::umask(previous);
    ASSERT_TRUE(seen && seen->dialog);
    ASSERT_TRUE(QFileInfo(target).isFile());
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
    // The mask 0777 drops the file type from st_mode and leaves the permissions.
    EXPECT_EQ(st.st_mode & 0777, 0640u) << "not the mode a saved file gets under the umask";
    EXPECT_GE(PdfPages(target), 3);
    EXPECT_EQ(seen->maxPage, PdfPages(target));
    const QString text = PdfText(target);
    EXPECT_TRUE(text.contains(QLatin1String("ITEM 0299 GROCERIES")));
    EXPECT_EQ(WordsNearTheEdges(target, 10 / 25.4 * 72), QStringList()) << "text within 10 mm";
    EXPECT_EQ(S(status), S(QStringLiteral("Printed to ") + target));
}

#endif // TESSAREL_SCALED_PREVIEW

// ---- Print Preview -----------------------------------------------------------------------

tessarel::CPrintPreview* OpenPreview(CReportDlg& dlg) {
    // Calls the command's handler directly instead of clicking a button. The handler returns with
    // the preview open, so the caller can work with it; the result is null when the browser has no
    // preview window, or one of another type.
    tessarel::ui::RunGuarded("test", [&] { dlg.OnPrintPreview(); });
    return dynamic_cast<tessarel::CPrintPreview*>(dlg.m_browser->previewWindow());
}

QString PageLabel(tessarel::CPrintPreview* preview) {
    auto* label = preview->findChild<QLabel*>(QStringLiteral("pageNumber"));
    // A missing label gives a text that fails the comparison readably, where a null pointer would
    // crash.
    return label ? label->text() : QStringLiteral("<no page number>");
}

TEST_F(PREVIEW_SUITE, PreviewFitsTheScreen) {
    MakeWindow(400);
    // Measured inside the callback and checked after it, because the preview is closed by then and
    // has no geometry left to ask for.
    QRect frame, area;
    int pages = 0;
    tessarel::test::RunLoaded(*m_dlg, [&] {
        tessarel::CPrintPreview* preview = OpenPreview(*m_dlg);
        ASSERT_NE(preview, nullptr);
        ASSERT_TRUE(preview->hasPages());
        pages = preview->pageCount();
        WaitUntil([&] { return preview->isVisible(); });
        // The frame includes the title bar and borders, and the available area leaves out panels
        // and docks, so the check below is on what a person sees of the window. It is read once
        // the preview is visible, as there is no real frame before that.
        frame = preview->frameGeometry();
        area = preview->screen()->availableGeometry();
        if (const QByteArray shot = qgetenv("TESSAREL_TEST_SCREENSHOT"); !shot.isEmpty()) {
            WaitUntil([] { return false; }, 500); // let the pages render for the picture
            preview->grab().save(QString::fromLocal8Bit(shot));
        }
        preview->close();
        m_dlg->EndDialog(IDOK);
    });
    EXPECT_GE(pages, 5);
    EXPECT_TRUE(area.contains(frame))
        << "frame " << frame.x() << "," << frame.y() << " " << frame.width() << "x"
        << frame.height() << " area " << area.width() << "x" << area.height();
    // At least nine tenths of the height: 936 of an available 1040.
    EXPECT_GE(frame.height(), area.height() * 9 / 10) << "not as tall as the screen allows";
}

TEST_F(PREVIEW_SUITE, PreviewScrollsByTheKeyboardAndShowsThePageItIsOn) {
    MakeWindow(400);
    QStringList labels;
    // -1 is not a position these scroll bars take, so a value that was not recorded stands out in
    // the checks.
    int top = -1, afterDown = -1, afterPageDown = -1, atEnd = -1, max = -1, afterHome = -1;
    tessarel::test::RunLoaded(*m_dlg, [&] {
        tessarel::CPrintPreview* preview = OpenPreview(*m_dlg);
        ASSERT_NE(preview, nullptr);
        ASSERT_TRUE(preview->hasPages());
        QPdfView* view = preview->pageView();
        QScrollBar* bar = view->verticalScrollBar();
        // The bar has a range only once the pages are laid out. Keys sent before that would have
        // nothing to scroll.
        WaitUntil([&] { return bar->maximum() > 0; });
        const int n = preview->pageCount();
        labels << PageLabel(preview);
        top = bar->value();
        QTest::keyClick(view, Qt::Key_Down);
        afterDown = bar->value();
        QTest::keyClick(view, Qt::Key_PageDown);
        afterPageDown = bar->value();
        QTest::keyClick(view, Qt::Key_End);
        atEnd = bar->value();
        // Read after the End key, so that both values belong to the same layout.
        max = bar->maximum();
        labels << PageLabel(preview);
        QTest::keyClick(view, Qt::Key_Home);
        afterHome = bar->value();
        labels << PageLabel(preview);
        // arg() replaces both %1, so nine pages give "Page 9 of 9": the label expected after the
        // End key.
        labels << QStringLiteral("Page %1 of %1").arg(n);
        preview->close();
        m_dlg->EndDialog(IDOK);
    });
    // An ASSERT inside the callback leaves just the callback, and the labels would then be too few
    // for the indexes below.
    ASSERT_EQ(labels.size(), 4);
    // section(' ', 3) is the text from the fourth word on: from "Page 9 of 9" it takes "9", and
    // the first label has to be "Page 1 of 9".
    EXPECT_EQ(S(labels[0]), S(QStringLiteral("Page 1 of ") + labels[3].section(' ', 3)));
    EXPECT_GT(afterDown, top) << "Down did not scroll";
    EXPECT_GT(afterPageDown, afterDown) << "Page Down did not scroll";
    EXPECT_EQ(atEnd, max) << "End did not go to the end";
    EXPECT_EQ(S(labels[1]), S(labels[3]));
    EXPECT_EQ(afterHome, 0);
    EXPECT_EQ(S(labels[2]), S(labels[0]));
}

TEST_F(PREVIEW_SUITE, PreviewZoomsToFitAndByStep) {
    MakeWindow(40);
    QPdfView::ZoomMode afterFitPage{}, afterFitWidth{}, afterIn{};
    double in = 0, out = 0;
    tessarel::test::RunLoaded(*m_dlg, [&] {
        tessarel::CPrintPreview* preview = OpenPreview(*m_dlg);
        ASSERT_NE(preview, nullptr);
        QPdfView* view = preview->pageView();
        ASSERT_NE(view, nullptr);
        preview->findChild<QPushButton*>(QStringLiteral("fitPageButton"))->click();
        afterFitPage = view->zoomMode();
        preview->findChild<QPushButton*>(QStringLiteral("fitWidthButton"))->click();
        afterFitWidth = view->zoomMode();
        preview->findChild<QPushButton*>(QStringLiteral("zoomInButton"))->click();
        // QPdfView uses its zoom factor only in Custom mode, so a step has to leave the fit mode
        // to have an effect; the factors compared below are both read after that change.
        afterIn = view->zoomMode();
        in = view->zoomFactor();
        preview->findChild<QPushButton*>(QStringLiteral("zoomOutButton"))->click();
        preview->findChild<QPushButton*>(QStringLiteral("zoomOutButton"))->click();
        out = view->zoomFactor();
        preview->close();
        m_dlg->EndDialog(IDOK);
    });
    EXPECT_EQ(afterFitPage, QPdfView::ZoomMode::FitInView);
    EXPECT_EQ(afterFitWidth, QPdfView::ZoomMode::FitToWidth);
    EXPECT_EQ(afterIn, QPdfView::ZoomMode::Custom);
    EXPECT_LT(out, in);
}

// The preview's own Print: its dialog belongs to the preview, the job reaches the queue, and
// the preview is the window in front afterwards, not the report window.
TEST_F(PREVIEW_SUITE, PrintFromThePreviewLeavesThePreviewInFront) {
    StartCups();
    MakeWindow(40);
    std::shared_ptr<Seen> seen;
    // Kept for comparing addresses after the preview has been closed; it is not used to reach the
    // window.
    QWidget* previewWindow = nullptr;
    bool previewInFront = false;
    QString status;
    tessarel::test::RunLoaded(
        *m_dlg,
        [&] {
            tessarel::CPrintPreview* preview = OpenPreview(*m_dlg);
            ASSERT_NE(preview, nullptr);
            previewWindow = preview;
            seen = AnswerPrint(Choice{});
            preview->findChild<QPushButton*>(QStringLiteral("printButton"))->click();
            // The window system activates a window some time after the dialog has gone, hence the
            // wait of up to five seconds. The state is then read afresh, so running out of time
            // shows up as false in the check below.
            WaitUntil([&] { return QApplication::activeWindow() == preview; }, 5000);
            previewInFront = QApplication::activeWindow() == preview;
            // The status line belongs to the report window, and it reports the job even though the
            // preview printed it.
            status = Status();
            preview->close();
            m_dlg->EndDialog(IDOK);
        },
        120000);
    ASSERT_TRUE(seen && seen->dialog);
    EXPECT_EQ(seen->parentWindow, previewWindow) << "the print dialog belongs to another window";
    EXPECT_TRUE(previewInFront) << "the preview is not in front after printing";
    ASSERT_TRUE(m_cups->waitForJobs(1));
    EXPECT_EQ(m_cups->jobs().at(0).title, S(kJobTitle));
    EXPECT_TRUE(status.startsWith(QStringLiteral("Sent to the printer TestPrinter"))) << S(status);
}

} // namespace
