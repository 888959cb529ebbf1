#pragma once

#include "recording/csv_export.h"
#include "viewer/export_target.h"
#include "viewer/load_progress.h"
#include "viewer/plot_widget.h"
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
// of the file below, menus to open a file, export and switch the unit.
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
    // A picture painted onto the device as it is written.
    ExportResult ExportPicture(const QString& path, QString* reason,
                               const std::function<bool(QIODevice&)>& write);
    // What an exported picture says above the plot: the file, the time range
    // and the figures of the view.
    QStringList ExportCaption() const;
    static int ExportCaptionHeight(const QFontMetrics& metrics);
    // The plot's size and the caption's band above it.
    QSize ExportSize() const;
    void PaintExport(QPainter& painter, const QSize& size) const;
    void ChooseFile();
    void ChooseFolder();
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
};
