#pragma once

#include "viewer/recording_follower.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <windows.h>

// A recording file read once on a thread of its own, then followed as
// RecordingFollower decides: looked at twice a second, its news told through
// the events, on the thread of the window's message loop.
class FollowedRecording {
public:
    struct Events {
        std::function<void(int permille)> progress;
        // The content was read anew: everything shown of it changes.
        std::function<void()> loaded;
        // Lines were appended; recordings from this index on changed or are new.
        std::function<void(std::size_t)> grown;
        std::function<void(const std::string& reason)> failed;
        // The file was deleted, or is there again.
        std::function<void(bool gone)> gone;
    };
    static constexpr UINT kLookPeriodMs = 500;
    static constexpr int kProgressScale = 1000;

    explicit FollowedRecording(Events events);
    ~FollowedRecording();
    FollowedRecording(const FollowedRecording&) = delete;
    FollowedRecording& operator=(const FollowedRecording&) = delete;

    void Open(const std::filesystem::path& path);
    void CancelLoading();
    // While paused the file is not read, so the readings stay where they are for
    // work that runs the message loop while it goes through them.
    void SetPaused(bool paused);
    bool Loading() const { return m_reader.joinable() || m_loadWaiting; }

    const std::filesystem::path& Path() const { return m_follower.Path(); }
    const RecordingFile& File() const { return m_follower.File(); }
    const MinMaxPyramid& Pyramid() const { return m_follower.Pyramid(); }
    std::optional<std::int64_t> FirstDate() const { return m_follower.FirstDate(); }
    void KnowFirstDate(std::optional<std::int64_t> firstDate) {
        m_follower.KnowFirstDate(firstDate);
    }

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Look();
    void StartLoad();
    void FinishLoad();
    // The reading thread gone, and whatever it read.
    void EndReader();

    Events m_events;
    HWND m_window = nullptr;
    RecordingFollower m_follower;
    std::thread m_reader;
    std::atomic<bool> m_cancel = false;
    std::mutex m_mutex;
    // Under the mutex: what the thread read.
    std::optional<FileRead> m_read;
    // Of the load under way: its messages, and no other's, are taken.
    WPARAM m_load = 0;
    bool m_paused = false;
    // A load that finished while paused.
    bool m_loadWaiting = false;
};
