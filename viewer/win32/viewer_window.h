#pragma once

#include "platform/export_target.h"
#include "recording/csv_export.h"
#include "viewer/plot_data.h"
#include "viewer/win32/followed_recording.h"
#include "viewer/win32/gdi.h"
#include "viewer/win32/plot_window.h"
#include "viewer/win32/recording_list.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <windows.h>

// The viewer's window on Windows: the plot above, the list of recordings and the
// problems of the file below, the status bar, menus to open a file, export and
// switch the unit; a file dropped on it opens.
class ViewerWindow {
public:
    ViewerWindow();
    ~ViewerWindow();
    ViewerWindow(const ViewerWindow&) = delete;
    ViewerWindow& operator=(const ViewerWindow&) = delete;

    HWND Handle() const { return m_window; }
    HACCEL Accelerators() const { return m_accelerators.get(); }
    // named: the user asked for this file, so a missing one is worth a message.
    void Open(const std::filesystem::path& path, bool named = true);

private:
    struct AcceleratorsDeleter {
        void operator()(HACCEL table) const { DestroyAcceleratorTable(table); }
    };

    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void Create();
    void Layout();
    void Command(int id);
    void Notified(const NMHDR& header);

    void ChooseFile();
    void ChooseCsvExport(bool visible);
    void ChoosePngExport();
    // The path chosen in the save dialog with its filter, as the form of the
    // file; none when cancelled.
    std::optional<std::pair<std::filesystem::path, int>>
    AskExportPath(const std::wstring& title, const std::vector<std::string>& filters,
                  const std::string& suffix);
    ExportResult ExportRuns(const std::filesystem::path& path, const std::vector<ReadingRun>& runs,
                            const CsvForm& form, std::string& reason);
    ExportResult ExportPng(const std::filesystem::path& path, std::string& reason);
    // A box with the window's title.
    void Warn(const std::string& text);
    void ShowOutcome(ExportResult result, const std::filesystem::path& path,
                     const std::string& reason);

    void ChooseDate();
    void SetFirstDate(std::optional<std::int64_t> firstDate);
    // Rows that carry their dates need none from the user.
    void TakeDateFromTheRows();
    PlotData CurrentData() const;
    void ChoiceChanged();
    void ShowLoaded();
    void ShowGrown(std::size_t firstChanged);
    void ShowProblems();
    // The plot around the place of the problem, its recording chosen.
    void ShowProblemPlace(int index);
    void ShowProgress(int permille);
    void FinishProgress();
    void ShowFailure(const std::string& reason);
    void UpdateTitle();
    // A message of the moment covers the file's state in the status bar for a
    // while; one without a while stays until the next.
    void ShowMessage(const std::string& text, bool passing = true);
    void SetFollowState(const std::string& text);
    void ToggleMenuItem(int id, bool& state);

    HWND m_window = nullptr;
    GdiObject<HFONT> m_font;
    std::unique_ptr<std::remove_pointer_t<HACCEL>, AcceleratorsDeleter> m_accelerators;
    std::unique_ptr<PlotWindow> m_plot;
    std::unique_ptr<RecordingList> m_recordings;
    HWND m_problemsTitle = nullptr;
    HWND m_problems = nullptr;
    HWND m_status = nullptr;
    HWND m_progress = nullptr;
    HWND m_cancelLoad = nullptr;
    std::unique_ptr<FollowedRecording> m_source;
    std::string m_followState;
    ULONGLONG m_loadStarted = 0;
    bool m_named = true;
    bool m_fahrenheit = false;
    bool m_overlay = false;
    // A choice made by the program, not the user, told at once.
    bool m_choosing = false;
    bool m_choiceWaiting = false;
    // The date of the file's first day (days since 1970-01-01), once the user gave one.
    std::optional<std::int64_t> m_firstDate;
};
