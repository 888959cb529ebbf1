#pragma once

#include "platform/export_target.h"
#include "recording/csv_export.h"
#include "viewer/load_progress.h"
#include "viewer/plot_widget.h"
#include "viewer/recent_files.h"
#include "viewer/recording_list.h"
#include "viewer/recording_source.h"

#include <QAction>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QProgressDialog>
#include <filesystem>

// The viewer's window: the plot above, the list of recordings and the problems
// of the file below, menus to open a file (also one of late, or the reader's
// own), export, switch the unit and help.
class ViewerWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit ViewerWindow(QWidget* parent = nullptr);

    // named: the user asked for this file, so a missing one is worth a message.
    void Open(const std::filesystem::path& path, bool named = true);

    // Each shows its progress once it takes more than half a second, and can be
    // cancelled, also while a FIFO it writes to is not read. On a failure, reason
    // (when given) says why, as the system does.
    ExportResult ExportCsv(const QString& path, const CsvForm& form = {},
                           QString* reason = nullptr);
    // The readings of the chosen recordings that the plot shows.
    ExportResult ExportVisibleCsv(const QString& path, const CsvForm& form = {},
                                  QString* reason = nullptr);
    // Workbooks (.xlsx) of the same readings.
    ExportResult ExportWorkbook(const QString& path, QString* reason = nullptr);
    ExportResult ExportVisibleWorkbook(const QString& path, QString* reason = nullptr);
    // The plot as the window shows it, with its cursors and their box.
    ExportResult ExportImage(const QString& path, QString* reason = nullptr);
    ExportResult ExportSvg(const QString& path, QString* reason = nullptr);

    PlotWidget* Plot() const { return m_plot; }
    RecordingList* Recordings() const { return m_recordings; }
    QListWidget* Problems() const { return m_problems; }
    RecordingSource* Source() const { return m_source; }
    QAction* FahrenheitAction() const { return m_fahrenheit; }
    QAction* OverlayAction() const { return m_overlay; }
    // For the first day of the file: days since 1970-01-01.
    void SetFirstDate(std::optional<std::int64_t> firstDate);

private:
    void BuildMenus();
    ExportResult ExportRuns(const QString& path, const std::vector<ReadingRun>& runs,
                            const CsvForm& form, QString* reason);
    ExportResult ExportWorkbookOf(const QString& path, const std::vector<ReadingRun>& runs,
                                  QString* reason);
    // A picture's bytes, made whole before they are written.
    ExportResult ExportPicture(const QString& path, QString* reason,
                               const std::function<QByteArray()>& picture);
    // What an exported picture says above the plot: the file, the time range
    // and the figures of the view.
    QStringList ExportCaption() const;
    static int ExportCaptionHeight(const QFontMetrics& metrics);
    // The plot's size and the caption's band above it.
    QSize ExportSize() const;
    void PaintExport(QPainter& painter, const QSize& size) const;
    void BuildHelpMenu();
    void ChooseFile();
    void ChooseFolder();
    // The reader's own data file, or its simulated instrument's, as the menu's
    // reader records it.
    void OpenReaderFile(const std::optional<std::filesystem::path>& path);
    void ShowRecentFiles(QMenu* menu);
    // exporter writes the path in the form of the filter chosen, by its place
    // among filters, and tells why it failed.
    void
    ChooseExport(const QString& title, const QStringList& filters, const QString& suffix,
                 const std::function<ExportResult(const QString&, qsizetype, QString*)>& exporter);
    // Both forms of CSV the dialog offers.
    void ChooseCsvExport(const QString& title,
                         ExportResult (ViewerWindow::*exporter)(const QString&, const CsvForm&,
                                                                QString*));
    void ShowLoaded();
    void ShowGrown(std::size_t firstChanged);
    void ShowProblems();
    // The plot around the place of the problem, its recording chosen.
    void ShowProblemPlace(int index);
    void ShowProgress(int permille);
    void ShowFailure(const QString& message);
    PlotData CurrentData() const;
    void UpdateTitle();
    // Asks for the date of the last chosen recording, which dates the whole file.
    void ChooseDate();
    // Rows that carry their dates need none from the user.
    void TakeDateFromTheRows();

    RecordingSource* m_source = new RecordingSource(this);
    PlotWidget* m_plot = new PlotWidget;
    RecordingList* m_recordings = new RecordingList;
    QListWidget* m_problems = new QListWidget;
    QLabel* m_problemsTitle = new QLabel;
    QLabel* m_readout = new QLabel;
    // What becomes of the file; messages of the moment cover it only for a while.
    QLabel* m_followState = new QLabel;
    QAction* m_fahrenheit = nullptr;
    QAction* m_overlay = nullptr;
    LoadProgress* m_loadProgress = new LoadProgress;
    bool m_named = true;
    // The date of the file's first day (days since 1970-01-01), once the user gave one.
    std::optional<std::int64_t> m_firstDate;
    RecentFiles m_recentFiles;
};
