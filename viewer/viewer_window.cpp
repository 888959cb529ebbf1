/*
 * Ties the file being read to the table, plot, problem list and status bar that show it, and
 * writes exports of it. A path given to Open goes to m_source, whose signals come back to
 * ShowProgress, ShowLoaded, ShowGrown and ShowFailure, and the list and the problems are filled
 * from m_source->File(). The plot gets its data from CurrentData, which joins the file with the
 * chosen rows, the unit, the first date and the overlay switch. Exports go from the menu through
 * ChooseExport to ExportTo or the free function ExportWorkbook, with the source paused while
 * readings are written.
 */
#include "viewer/viewer_window.h"

#include "commands/command_arguments.h"
#include "commands/command_help.h"
#include "commands/recording_export.h"
#include "recording/csv_export.h"
#include "viewer/date_dialog.h"
#include "viewer/date_question.h"
#include "viewer/documents_folder.h"
#include "viewer/export_path.h"
#include "viewer/export_progress.h"
#include "viewer/file_name.h"
#include "viewer/recording_texts.h"
#include "viewer/value_range_dialog.h"
#include "viewer/window_texts.h"

#include <QBuffer>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QImage>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStatusBar>
#include <QSvgGenerator>
#include <QUrl>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>
#include <atomic>

namespace {

// How long a passing message covers m_followState, in milliseconds. Messages shown without it stay
// until another replaces them or they are cleared.
constexpr int kMessageMs = 5000;

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

// The full path of a file as the system names it, for the eye.
std::string FullName(const std::filesystem::path& path) {
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(path, error);
    // The path as given stands in when no absolute one can be made, for instance when the current
    // folder is gone.
    return DisplayName(error ? path : full.lexically_normal()).toStdString();
}

// The system words its reasons in the encoding of the locale, so they are decoded as such, while
// Text takes UTF-8.
QString Reason(const std::string& reason) {
    return QString::fromLocal8Bit(reason.data(), static_cast<qsizetype>(reason.size()));
}

} // namespace

ViewerWindow::ViewerWindow(QWidget* parent) : QMainWindow(parent) {
    // The member widgets are made without a parent. The splitters, the layout and the status bar
    // adopt them here, and so delete them with the window.
    auto* below = new QSplitter(Qt::Horizontal);
    below->addWidget(m_recordings);
    auto* problemsPanel = new QWidget;
    auto* problemsLayout = new QVBoxLayout(problemsPanel);
    problemsLayout->setContentsMargins(0, 0, 0, 0);
    problemsLayout->addWidget(m_problemsTitle);
    problemsLayout->addWidget(m_problems);
    below->addWidget(problemsPanel);
    below->setStretchFactor(0, 3);
    below->setStretchFactor(1, 2);

    auto* splitter = new QSplitter(Qt::Vertical);
    splitter->addWidget(m_plot);
    splitter->addWidget(below);
    // Extra height goes to the plot alone; the lower pane, with no stretch of its own, keeps its
    // height when the window grows.
    splitter->setStretchFactor(0, 1);
    splitter->setSizes({520, 240});
    setCentralWidget(splitter);
    statusBar()->addWidget(m_followState, 1);
    statusBar()->addPermanentWidget(m_readout);
    statusBar()->addPermanentWidget(m_loadProgress);
    // CurrentData reads m_fahrenheit and m_overlay, which are null until the menus are built, so
    // this comes before the connections that call it.
    BuildMenus();
    resize(1100, 760);

    // A selection made by code sets this off as well: ShowGrown and ShowProblemPlace rely on it to
    // bring the plot its new data.
    connect(m_recordings, &QTableWidget::itemSelectionChanged, this,
            [this] { m_plot->SetData(CurrentData()); });
    connect(m_plot, &PlotWidget::readout, m_readout, &QLabel::setText);
    connect(m_problems, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { ShowProblemPlace(m_problems->row(item)); });
    connect(m_source, &RecordingSource::loaded, this, &ViewerWindow::ShowLoaded);
    connect(m_source, &RecordingSource::grown, this, &ViewerWindow::ShowGrown);
    connect(m_source, &RecordingSource::loadProgress, this, &ViewerWindow::ShowProgress);
    connect(m_source, &RecordingSource::failed, this, &ViewerWindow::ShowFailure);
    // The signal tells both ways, so a file that is there again gets its following text back.
    connect(m_source, &RecordingSource::fileGone, this, [this](bool gone) {
        m_followState->setText(Text(gone ? DeletedText(FullName(m_source->Path()))
                                         : FollowingText(FullName(m_source->Path()))));
    });
    connect(m_loadProgress, &LoadProgress::cancelled, this, [this] {
        m_source->CancelLoading();
        statusBar()->showMessage(kReadingCancelled);
    });
    // Gives the empty problem list its title before a file is opened.
    ShowProblems();
}

void ViewerWindow::BuildMenus() {
    QMenu* file = menuBar()->addMenu(tr("&File"));
    file->addAction(tr("&Open..."), QKeySequence::Open, this, &ViewerWindow::ChooseFile);
    file->addAction(tr("Open a &folder of daily files..."), this, &ViewerWindow::ChooseFolder);
    QMenu* recent = file->addMenu(tr("Open &recent"));
    // Filled each time it is about to open, so that it also lists the files opened since the last
    // time.
    connect(recent, &QMenu::aboutToShow, this, [this, recent] { ShowRecentFiles(recent); });
    file->addAction(tr("Open the reader's &data file"), this,
                    [this] { OpenReaderFile(ReaderDataFile()); });
    file->addAction(tr("Open the &simulated instrument's data file"), this,
                    [this] { OpenReaderFile(SimulatedDataFile()); });
    file->addSeparator();
    file->addAction(tr("Export recordings as &CSV..."), this, [this] {
        ChooseCsvExport(tr("Export recordings as CSV"), &ViewerWindow::ExportCsv);
    });
    file->addAction(tr("Export &visible range as CSV..."), this, [this] {
        ChooseCsvExport(tr("Export visible range as CSV"), &ViewerWindow::ExportVisibleCsv);
    });
    file->addAction(tr("Export recordings as E&xcel workbook..."), this, [this] {
        ChooseExport(tr("Export recordings as Excel workbook"), {tr("Excel workbooks (*.xlsx)")},
                     QStringLiteral("xlsx"),
                     [this](const QString& path, qsizetype, QString* reason) {
                         return ExportWorkbook(path, reason);
                     });
    });
    file->addAction(tr("Export visible range as Excel &workbook..."), this, [this] {
        ChooseExport(tr("Export visible range as Excel workbook"), {tr("Excel workbooks (*.xlsx)")},
                     QStringLiteral("xlsx"),
                     [this](const QString& path, qsizetype, QString* reason) {
                         return ExportVisibleWorkbook(path, reason);
                     });
    });
    file->addAction(tr("Export plot as &PNG..."), this, [this] {
        ChooseExport(tr("Export plot as PNG"), {kPngImages}, QStringLiteral("png"),
                     [this](const QString& path, qsizetype, QString* reason) {
                         return ExportImage(path, reason);
                     });
    });
    file->addAction(tr("Export plot as &SVG..."), this, [this] {
        ChooseExport(tr("Export plot as SVG"), {tr("SVG images (*.svg)")}, QStringLiteral("svg"),
                     [this](const QString& path, qsizetype, QString* reason) {
                         return ExportSvg(path, reason);
                     });
    });
    file->addSeparator();
    file->addAction(tr("&Quit"), QKeySequence::Quit, this, &QWidget::close);

    QMenu* view = menuBar()->addMenu(tr("&View"));
    m_fahrenheit = view->addAction(tr("Degrees &Fahrenheit"));
    m_fahrenheit->setCheckable(true);
    m_fahrenheit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    // The action has already changed its state when toggled is sent, so CurrentData hands the plot
    // the new unit.
    connect(m_fahrenheit, &QAction::toggled, this, [this](bool fahrenheit) {
        m_recordings->SetFahrenheit(m_source->File(), fahrenheit);
        m_plot->ChangeUnit(CurrentData());
    });
    m_overlay = view->addAction(tr("&Overlay recordings from their starts"));
    m_overlay->setCheckable(true);
    m_overlay->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    connect(m_overlay, &QAction::toggled, this, [this] { m_plot->SetData(CurrentData()); });
    view->addAction(tr("&Date of recording..."), this, &ViewerWindow::ChooseDate);
    view->addAction(tr("&Temperature axis..."), this, [this] {
        const PlotRange& range = m_plot->Range();
        const auto chosen = ValueRangeDialog::Ask(
            this, m_fahrenheit->isChecked() ? QStringLiteral("°F") : QStringLiteral("°C"),
            {range.lowTemperature, range.highTemperature});
        // Cancelled, the outer optional is empty and the axis stays as it is. An empty inner one
        // is passed on, and lets the axis follow the data again.
        if (chosen) {
            m_plot->SetFixedTemperature(*chosen);
        }
    });
    view->addAction(tr("&Reset zoom"), QKeySequence(Qt::CTRL | Qt::Key_0), m_plot,
                    &PlotWidget::ResetZoom);
    BuildHelpMenu();
}

void ViewerWindow::BuildHelpMenu() {
    QMenu* help = menuBar()->addMenu(tr("&Help"));
    help->addAction(tr("&User's guide"), QKeySequence::HelpContents, this, [this] {
        const QString guide = QStringLiteral(VIEWER_GUIDE);
        // The guide may be absent, or the desktop may have no program to open it. Either way the
        // user is told its path and the manual page instead.
        if (!QFileInfo::exists(guide) || !QDesktopServices::openUrl(QUrl::fromLocalFile(guide))) {
            QMessageBox::information(
                this, tr("User's guide"),
                tr("The user's guide is %1; the manual page is teskvarnol-viewer(1): man "
                   "teskvarnol-viewer.")
                    .arg(guide));
        }
    });
    help->addAction(tr("&Command line..."), this, [this] {
        QDialog dialog(this);
        dialog.setWindowTitle(tr("Command line"));
        auto* text = new QPlainTextEdit(QString::fromStdString(HelpText(kViewerProgram)));
        text->setReadOnly(true);
        // Laid out in columns, as a terminal shows it.
        text->setLineWrapMode(QPlainTextEdit::NoWrap);
        text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        // Measured after the fixed font is set, so that the 84 characters and 36 lines asked for
        // below are counted in that font.
        const QFontMetrics metrics(text->font());
        text->setMinimumSize(metrics.horizontalAdvance(QString(84, 'x')), metrics.height() * 36);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
        connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        auto* layout = new QVBoxLayout(&dialog);
        layout->addWidget(text);
        layout->addWidget(buttons);
        dialog.exec();
    });
    help->addSeparator();
    help->addAction(tr("&About"), this, [this] {
        // The text is HTML, so the guide's path is escaped: an & or < in it would otherwise be
        // read as markup.
        QMessageBox::about(
            this, tr("About the TeskVarnol recording viewer"),
            tr("<p><b>%1</b></p><p>Plots, follows and exports the recordings of the TeskVarnol "
               "USB reader and of teskvarnol-logger.</p><p>User's guide: %2<br>Manual page: "
               "teskvarnol-viewer(1)</p>")
                .arg(QString::fromStdString(VersionText(kViewerProgram)).trimmed(),
                     QStringLiteral(VIEWER_GUIDE).toHtmlEscaped()));
    });
}

void ViewerWindow::Open(const std::filesystem::path& path, bool named) {
    m_named = named;
    if (named) {
        m_recentFiles.Add(path);
    }
    // Started before the source opens the file, so that the Finish in ShowLoaded or ShowFailure
    // cannot come ahead of it.
    m_loadProgress->Start();
    m_followState->clear();
    // A date belongs to one file; kept, it would put wrong dates on the days of the next one.
    m_firstDate.reset();
    m_recordings->SetFirstDate(RecordingFile{}, std::nullopt);
    m_source->Open(path);
    m_recordings->Show(RecordingFile{});
    // Reads the path from m_source, and so has to follow its Open.
    UpdateTitle();
    ShowProblems();
    std::error_code missing;
    if (!std::filesystem::exists(path, missing)) {
        // Shown without a time limit: it stays until ShowLoaded clears it or another message takes
        // its place.
        statusBar()->showMessage(Text(MissingText(FullName(path), named)));
    }
}

void ViewerWindow::OpenReaderFile(const std::optional<std::filesystem::path>& path) {
    if (!path) {
        statusBar()->showMessage(tr("No documents folder: HOME is not an absolute path."),
                                 kMessageMs);
        return;
    }
    // Not named by the user, the file stays out of the recent files, and ShowFailure reports on it
    // in the status bar without a box.
    Open(*path, false);
}

void ViewerWindow::ShowRecentFiles(QMenu* menu) {
    // Also deletes the actions made for the last showing, which the menu owns.
    menu->clear();
    const std::vector<std::filesystem::path> paths = m_recentFiles.List();
    for (const std::filesystem::path& path : paths) {
        // The path is captured by value, as paths is gone by the time the action is chosen.
        menu->addAction(DisplayName(path), this, [this, path] { Open(path); });
    }
    if (paths.empty()) {
        menu->addAction(tr("None yet"))->setEnabled(false);
        return;
    }
    menu->addSeparator();
    menu->addAction(tr("&Clear the list"), this, [this] { m_recentFiles.Clear(); });
}

void ViewerWindow::UpdateTitle() {
    setWindowTitle(Text(WindowTitle(DisplayName(m_source->Path().filename()).toStdString())));
}

void ViewerWindow::ChooseFile() {
    const QString path =
        QFileDialog::getOpenFileName(this, tr("Open a recording file"), QString(),
                                     tr("Recordings (*.txt *.csv);;All files (*)"));
    // Empty when the user cancelled; the file already open then stays.
    if (!path.isEmpty()) {
        Open(PathOf(path));
    }
}

void ViewerWindow::ChooseFolder() {
    const QString path =
        QFileDialog::getExistingDirectory(this, tr("Open a folder of the logger's daily files"));
    if (!path.isEmpty()) {
        Open(PathOf(path));
    }
}

void ViewerWindow::ChooseCsvExport(const QString& title,
                                   ExportResult (ViewerWindow::*exporter)(const QString&,
                                                                          const CsvForm&,
                                                                          QString*)) {
    // The exporter gets the place of the filter in this list: 1 is kSpreadsheetCsvFiles and takes
    // the form of the locale, 0 is kCsvFiles and takes the plain CsvForm.
    ChooseExport(title, {kCsvFiles, kSpreadsheetCsvFiles}, QStringLiteral("csv"),
                 [this, exporter](const QString& path, qsizetype filter, QString* reason) {
                     return (this->*exporter)(
                         path, filter == 1 ? SpreadsheetFormOfLocale() : CsvForm{}, reason);
                 });
}

void ViewerWindow::ChooseExport(
    const QString& title, const QStringList& filters, const QString& suffix,
    const std::function<ExportResult(const QString&, qsizetype, QString*)>& exporter) {
    QString chosenFilter;
    QString path = QFileDialog::getSaveFileName(
        this, title, DisplayName(ExportPathBeside(m_source->Path(), suffix.toStdString())),
        filters.join(QStringLiteral(";;")), &chosenFilter);
    if (path.isEmpty()) {
        return;
    }
    // A name typed without a suffix gets that of the format: run becomes run.csv, while run.txt
    // stays as typed.
    if (QFileInfo(path).suffix().isEmpty()) {
        path += "." + suffix;
    }
    QString reason;
    // indexOf gives -1 when the dialog reports a filter that is not in the list, or none; max
    // turns that into 0, the first filter.
    const ExportResult result =
        exporter(path, std::max<qsizetype>(0, filters.indexOf(chosenFilter)), &reason);
    const ExportOutcome outcome =
        ExportOutcomeText(result, path.toStdString(), reason.toStdString());
    if (outcome.box) {
        QMessageBox::warning(this, windowTitle(), Text(outcome.text));
    } else {
        statusBar()->showMessage(Text(outcome.text), kMessageMs);
    }
}

ExportResult ViewerWindow::ExportCsv(const QString& path, const CsvForm& form, QString* reason) {
    // The chosen recordings from end to end, whatever part of them the plot shows;
    // ExportVisibleCsv takes its runs from the plot instead.
    return ExportRuns(path, WholeRecordings(m_source->File(), m_recordings->Chosen()), form,
                      reason);
}

ExportResult ViewerWindow::ExportVisibleCsv(const QString& path, const CsvForm& form,
                                            QString* reason) {
    return ExportRuns(path, m_plot->VisibleRuns(), form, reason);
}

ExportResult ViewerWindow::ExportRuns(const QString& path, const std::vector<ReadingRun>& runs,
                                      const CsvForm& form, QString* reason) {
    ExportProgress progress(this, path);
    // The dialog runs the event loop, which must not change the readings under the export.
    m_source->SetPaused(true);
    std::string why;
    const ExportResult written = ExportTo(
        m_source->Path(), PathOf(path),
        [&](std::ostream& out) {
            const bool finished = WriteCsv(
                out, m_source->File(), std::span<const ReadingRun>(runs),
                [&](std::size_t done, std::size_t total) { return progress.Wrote(done, total); },
                m_firstDate, form);
            // Writing stops early on a cancel, told by progress.Wrote, or on a failed stream, and
            // the state of the stream tells the two apart. A finished export is checked as well,
            // since its last write may have failed.
            if (!finished) {
                return out ? ExportResult::Cancelled : ExportResult::Failed;
            }
            return out ? ExportResult::Written : ExportResult::Failed;
        },
        &why, [&] { return progress.Wait(); });
    // Reached after a cancel or a failure too, as the returns above leave only the lambda. Without
    // it the source would stay paused.
    m_source->SetPaused(false);
    if (reason != nullptr) {
        *reason = Reason(why);
    }
    return written;
}

ExportResult ViewerWindow::ExportWorkbook(const QString& path, QString* reason) {
    return ExportWorkbookOf(path, WholeRecordings(m_source->File(), m_recordings->Chosen()),
                            reason);
}

ExportResult ViewerWindow::ExportVisibleWorkbook(const QString& path, QString* reason) {
    return ExportWorkbookOf(path, m_plot->VisibleRuns(), reason);
}

ExportResult ViewerWindow::ExportWorkbookOf(const QString& path,
                                            const std::vector<ReadingRun>& runs, QString* reason) {
    ExportProgress progress(this, path);
    // Paused, the readings stay as they are while another thread writes them.
    m_source->SetPaused(true);
    // Shared by two threads, hence atomic: the thread making the workbook stores the counts and
    // reads cancelled, and this one does the reverse.
    std::atomic<std::size_t> done = 0;
    std::atomic<std::size_t> total = 0;
    std::atomic<bool> cancelled = false;
    // Made in a thread of its own: the compression at the end takes seconds of
    // a large workbook, in which the window goes on and Cancel is heard.
    const WorkbookMaker inAThread = [&](const std::function<WorkbookResult()>& make) {
        const QFuture<WorkbookResult> made = QtConcurrent::run(make);
        // A cancel does not leave the loop. The other thread still uses the locals of this
        // function by reference, so they must live until it has seen cancelled and finished.
        while (!made.isFinished()) {
            if (!progress.Working(done, total)) {
                cancelled = true;
            }
        }
        // A cancel that comes just as the workbook is completed still counts, and its result is
        // then not asked for.
        return cancelled ? WorkbookResult::Cancelled : made.result();
    };
    std::string why;
    // The leading colons reach the free function, which the member of the same name would
    // otherwise hide.
    const ExportResult written = ::ExportWorkbook(
        m_source->Path(), PathOf(path), m_source->File(), runs,
        [&](std::size_t rows, std::size_t all) {
            // Only stores the counts, because Qt lets no thread but the window's touch a widget;
            // the loop in inAThread passes them to the progress dialog. Returning false asks for
            // the work to stop.
            done = rows;
            total = all;
            return !cancelled;
        },
        m_firstDate, &why, [&] { return progress.Wait(); }, inAThread);
    m_source->SetPaused(false);
    if (reason != nullptr) {
        *reason = Reason(why);
    }
    return written;
}

ExportResult ViewerWindow::ExportPicture(const QString& path, QString* reason,
                                         const std::function<QByteArray()>& picture) {
    ExportProgress progress(this, path);
    const QByteArray bytes = picture();
    // No bytes stand for a picture that failed. Returning here, before ExportTo is called, leaves
    // the target as it was.
    if (bytes.isEmpty()) {
        if (reason != nullptr) {
            *reason = tr("the picture could not be made");
        }
        return ExportResult::Failed;
    }
    std::string why;
    // The bytes no longer depend on the readings, so the source need not be paused here as it is
    // for the CSV and workbook exports.
    const ExportResult written = ExportTo(
        m_source->Path(), PathOf(path),
        [&](std::ostream& out) {
            out.write(bytes.constData(), bytes.size());
            return out ? ExportResult::Written : ExportResult::Failed;
        },
        &why, [&] { return progress.Wait(); });
    if (reason != nullptr) {
        *reason = Reason(why);
    }
    return written;
}

QStringList ViewerWindow::ExportCaption() const {
    return m_plot->ExportCaption(DisplayName(m_source->Path().filename()));
}

void ViewerWindow::PaintExport(QPainter& painter, const QSize& size) const {
    const QFontMetrics metrics = painter.fontMetrics();
    const QStringList caption = ExportCaption();
    // The callers give the painter the plot's font first, as ExportSize measures the band it adds
    // to the height in that font.
    const int band = ExportCaptionHeight(metrics);
    // A new QImage holds undefined pixels, so the whole area is filled before anything is drawn on
    // it.
    painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    painter.setPen(Qt::black);
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // drawText takes the baseline, hence the ascent: with an ascent of 12 and a line height of
        // 15, the lines stand at 18 and 33.
        painter.drawText(QPoint(8, 6 + metrics.ascent() + static_cast<int>(i) * metrics.height()),
                         caption[i]);
    }
    PlotRenderer::Paint(painter, QRect(0, band, size.width(), size.height() - band), m_plot->Data(),
                        m_plot->Range());
    // The plot below the band is the window's, with its cursors where the window has them.
    painter.translate(0, band);
    // Takes no rectangle to paint in, which is why the origin is moved instead. It comes last so
    // that the cursors lie over the curves.
    m_plot->PaintCursors(painter);
}

int ViewerWindow::ExportCaptionHeight(const QFontMetrics& metrics) {
    // Room for two lines with 6 pixels above and 4 below: 40 for a line height of 15. A third line
    // in the caption would run into the plot, so a longer caption needs a change here.
    return 2 * metrics.height() + 10;
}

QSize ViewerWindow::ExportSize() const {
    return m_plot->size() + QSize(0, ExportCaptionHeight(QFontMetrics(m_plot->font())));
}

ExportResult ViewerWindow::ExportImage(const QString& path, QString* reason) {
    return ExportPicture(path, reason, [&] {
        QImage image(ExportSize(), QImage::Format_RGB32);
        QPainter painter(&image);
        painter.setFont(m_plot->font());
        PaintExport(painter, image.size());
        // The painter has to let go of the image before it is saved, and before either of them is
        // destroyed.
        painter.end();
        QBuffer png;
        png.open(QIODevice::WriteOnly);
        // An empty array tells ExportPicture that the encoding failed.
        return image.save(&png, "PNG") ? png.data() : QByteArray();
    });
}

ExportResult ViewerWindow::ExportSvg(const QString& path, QString* reason) {
    return ExportPicture(path, reason, [&] {
        QBuffer text;
        QSvgGenerator svg;
        svg.setOutputDevice(&text);
        const QSize size = ExportSize();
        // Size, view box, title and description have to be set before the painter begins;
        // QSvgGenerator refuses them while it is painting. The view box equals the size, so one
        // unit in PaintExport is one unit of the picture.
        svg.setSize(size);
        svg.setViewBox(QRect(QPoint(0, 0), size));
        svg.setTitle(windowTitle());
        svg.setDescription(ExportCaption().join(QStringLiteral("\n")));
        QPainter painter(&svg);
        painter.setFont(m_plot->font());
        PaintExport(painter, size);
        // QSvgGenerator completes its text in the buffer only when the painter ends, so the data
        // must not be taken earlier.
        painter.end();
        return text.data();
    });
}

void ViewerWindow::SetFirstDate(std::optional<std::int64_t> firstDate) {
    // Set first, because CurrentData reads it inside the callback below. There the source and the
    // list learn the date before the data is put together, so the plot gets all of it with the new
    // date. An empty date takes the old one away.
    m_firstDate = firstDate;
    m_plot->MoveTimeline([&] {
        m_source->KnowFirstDate(firstDate);
        m_recordings->SetFirstDate(m_source->File(), firstDate);
        return CurrentData();
    });
}

void ViewerWindow::ChooseDate() {
    // QDate counts Julian days; the plot counts days since 1970-01-01.
    const qint64 epoch = QDate(1970, 1, 1).toJulianDay();
    const auto question =
        AskDateOf(m_source->File(), m_recordings->Chosen(), m_source->FirstDate().has_value(),
                  m_firstDate, LastModified(m_source->Path()).date().toJulianDay() - epoch);
    // A string in place of a question says why no date can be asked for.
    if (const auto* why = std::get_if<std::string>(&question)) {
        statusBar()->showMessage(Text(*why), kMessageMs);
        return;
    }
    const DateQuestion& asked = std::get<DateQuestion>(question);
    const std::optional<QDate> date = DateDialog::Ask(
        this, Text(asked.recording), QDate::fromJulianDay(asked.offered + epoch), asked.assumed);
    if (date) {
        // The date picked is that of the recording asked about, while SetFirstDate wants that of
        // the file's first day, in days since 1970-01-01: without the epoch, 1970-01-11 goes in as
        // 10.
        SetFirstDate(asked.FirstDateFor(date->toJulianDay() - epoch));
    }
}

void ViewerWindow::TakeDateFromTheRows() {
    // Rows without dates leave a date given by the user in place. The same date again is passed
    // over, as this runs each time the file grows.
    if (m_source->FirstDate() && m_source->FirstDate() != m_firstDate) {
        m_firstDate = m_source->FirstDate();
        m_recordings->SetFirstDate(m_source->File(), m_firstDate);
    }
}

PlotData ViewerWindow::CurrentData() const {
    // Nothing to say of a file until it is read.
    if (m_source->Loading()) {
        return {};
    }
    // The file and the pyramid go as pointers into m_source, not as copies, so they serve only as
    // long as the source keeps them. The choice, unit, date and overlay are those of the moment,
    // which is why a change of them calls for new data.
    return {&m_source->File(),         &m_source->Pyramid(), m_recordings->Chosen(),
            m_fahrenheit->isChecked(), m_firstDate,          m_overlay->isChecked()};
}

void ViewerWindow::ShowLoaded() {
    m_loadProgress->Finish();
    // Comes before Show, so that the list has the date when it takes in the recordings.
    TakeDateFromTheRows();
    // Removes the message of a missing file, which has no time limit and would go on hiding
    // m_followState.
    statusBar()->clearMessage();
    m_recordings->Show(m_source->File());
    ShowProblems();
    m_followState->setText(Text(FollowingText(FullName(m_source->Path()))));
}

void ViewerWindow::ShowGrown(std::size_t firstChanged) {
    // The row count and the choice are taken before Update, which may add rows and so change which
    // one is last.
    const int rowsBefore = m_recordings->rowCount();
    // True only when the last row is the sole choice: with 4 rows, Chosen() has to be exactly {3}.
    // An older recording chosen beside it keeps the choice where it is.
    const bool lastChosen =
        rowsBefore > 0 && m_recordings->Chosen() ==
                              std::vector<std::size_t>{static_cast<std::size_t>(rowsBefore - 1)};
    // A file created empty shows its dates with its first row.
    TakeDateFromTheRows();
    m_recordings->Update(m_source->File(), firstChanged);
    ShowProblems();
    // Watching the newest recording goes on with the one the reader started since.
    if ((lastChosen || rowsBefore == 0) && m_recordings->rowCount() > rowsBefore) {
        m_recordings->clearSelection();
        // With 4 rows and only row 3 chosen, a fifth recording moves the choice to row 4. The
        // change of selection hands the plot its data, so DataGrew is not called on this path.
        m_recordings->selectRow(m_recordings->rowCount() - 1);
        return;
    }
    m_plot->DataGrew(CurrentData());
}

void ViewerWindow::ShowProblems() {
    const RecordingFile& file = m_source->File();
    // More items than problems means the list is not of this file as it now stands, so it is
    // filled afresh.
    if (static_cast<std::size_t>(m_problems->count()) > file.problems.size()) {
        m_problems->clear();
    }
    // Items keep the order of file.problems, since ShowProblemPlace uses the row as the index.
    // Only those not yet listed are added: with 3 shown and 5 in the file, problems 3 and 4.
    for (std::size_t i = static_cast<std::size_t>(m_problems->count()); i < file.problems.size();
         ++i) {
        m_problems->addItem(Text(ProblemText(file, file.problems[i])));
    }
    m_problemsTitle->setText(Text(ProblemsTitle(file)));
}

void ViewerWindow::ShowProblemPlace(int index) {
    const RecordingFile& file = m_source->File();
    // QListWidget gives row -1 for an item it does not hold, and the file may have fewer problems
    // than the row asks for.
    if (index < 0 || static_cast<std::size_t>(index) >= file.problems.size()) {
        return;
    }
    // The place is a pair: first is the recording, which is also its row in the list, and second
    // is the index of the reading in file.readings.
    const auto place = file.PlaceOfLine(file.problems[static_cast<std::size_t>(index)].line);
    if (!place) {
        statusBar()->showMessage(kNoReadingsToShow, kMessageMs);
        return;
    }
    const std::vector<std::size_t> chosen = m_recordings->Chosen();
    if (std::find(chosen.begin(), chosen.end(), place->first) == chosen.end()) {
        // Adds the recording to those chosen instead of replacing them, in all columns of its row.
        // The signal this sends gives the plot the recording's data before CenterOn moves the view
        // to it.
        m_recordings->selectionModel()->select(
            m_recordings->model()->index(static_cast<int>(place->first), 0),
            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    m_plot->CenterOn(file.readings[place->second].Seconds());
}

void ViewerWindow::ShowProgress(int permille) {
    m_loadProgress->SetPermille(permille);
}

void ViewerWindow::ShowFailure(const QString& message) {
    // Closes the progress first, since the box below holds this method until the user answers it.
    m_loadProgress->Finish();
    const QString text = Text(CannotReadText(FullName(m_source->Path()), message.toStdString()));
    // Has no time limit, so the reason can still be read after the box is closed, and also for a
    // file that was not named and gets no box.
    statusBar()->showMessage(text);
    if (m_named) {
        QMessageBox::warning(this, windowTitle(), text);
    }
}
