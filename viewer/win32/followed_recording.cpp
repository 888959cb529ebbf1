/*
 * Reads a recording on a second thread and then looks at it on a timer, with a hidden window
 * bringing both back to one thread. Open starts a load; the thread posts its progress and its end
 * to Procedure, and FinishLoad hands the result to the follower. From then on each tick calls
 * Look, which reports growth or starts another load. A joinable m_reader is the sign of a load
 * under way, from StartLoad until FinishLoad or CancelLoading joins it.
 */
#include "viewer/win32/followed_recording.h"

namespace {

constexpr UINT_PTR kLookTimer = 1;
constexpr UINT kProgressMessage = WM_APP + 1;
constexpr UINT kReadMessage = WM_APP + 2;
constexpr const wchar_t* kClassName = L"TeskVarnolFollowedRecording";

void RegisterClassOnce(WNDPROC procedure) {
    static const bool registered = [procedure] {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = procedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = kClassName;
        return RegisterClassW(&windowClass) != 0;
    }();
    (void)registered;
}

} // namespace

// Must run on the thread with the message loop, since a window's messages go to the thread that
// created it.
FollowedRecording::FollowedRecording(Events events) : m_events(std::move(events)) {
    RegisterClassOnce(&FollowedRecording::Procedure);
    // A window of messages only: the timer's, and the reading thread's news.
    m_window = CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

FollowedRecording::~FollowedRecording() {
    // The reading thread uses this object and posts to its window, so it has to be joined before
    // either goes.
    CancelLoading();
    DestroyWindow(m_window);
}

LRESULT CALLBACK FollowedRecording::Procedure(HWND window, UINT message, WPARAM wParam,
                                              LPARAM lParam) {
    auto* self = reinterpret_cast<FollowedRecording*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    switch (message) {
    case WM_TIMER:
        self->Look();
        return 0;
    case kProgressMessage:
        // News of a cancelled load may still be queued. Its number, say 3, no longer matches once
        // load 4 has begun; if none has begun, the thread is not joinable.
        if (wParam == self->m_load && self->m_reader.joinable() && self->m_events.progress) {
            self->m_events.progress(static_cast<int>(lParam));
        }
        return 0;
    case kReadMessage:
        if (wParam == self->m_load && self->m_reader.joinable()) {
            self->FinishLoad();
        }
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

void FollowedRecording::Open(const std::filesystem::path& path) {
    CancelLoading();
    m_follower.Open(path);
    // Set after CancelLoading, which may stop this same timer. An existing timer with this id is
    // replaced, not doubled.
    SetTimer(m_window, kLookTimer, kLookPeriodMs, nullptr);
    StartLoad();
}

void FollowedRecording::EndReader() {
    if (m_reader.joinable()) {
        // Joined before locking: the thread takes the mutex to store its result, so waiting for it
        // with the mutex held could block forever.
        m_reader.join();
    }
    const std::lock_guard lock(m_mutex);
    m_read.reset();
}

void FollowedRecording::CancelLoading() {
    m_loadWaiting = false;
    if (m_reader.joinable()) {
        // Makes the next progress callback return false. The caller then waits here until the
        // thread has ended.
        m_cancel = true;
        EndReader();
        // Stopped only if a load was cut short; without one, a file already read goes on being
        // followed.
        KillTimer(m_window, kLookTimer);
    }
}

void FollowedRecording::StartLoad() {
    switch (m_follower.BeginLoad()) {
    case RecordingFollower::Start::Missing:
        return;
    case RecordingFollower::Start::Gone:
        m_events.loaded();
        return;
    case RecordingFollower::Start::Read:
        break;
    }
    m_cancel = false;
    const WPARAM load = ++m_load;
    // The path is copied, so the thread does not touch the follower, which belongs to the window's
    // thread.
    m_reader = std::thread([this, load, path = m_follower.Path()] {
        int shown = -1;
        FileRead read = ReadRecordingFile(path, [&](std::uint64_t done, std::uint64_t total) {
            const int permille = total > 0 ? static_cast<int>(done * kProgressScale / total) : 0;
            // Posts only when the value changes: with a total of 5000000, once per 5000 instead of
            // at each callback. Starting from -1 lets the first 0 through.
            if (permille != shown) {
                shown = permille;
                PostMessageW(m_window, kProgressMessage, load, permille);
            }
            return !m_cancel;
        });
        {
            const std::lock_guard lock(m_mutex);
            m_read = std::move(read);
        }
        PostMessageW(m_window, kReadMessage, load, 0);
    });
}

void FollowedRecording::FinishLoad() {
    // The thread is left unjoined, so Loading stays true and Look starts nothing until
    // SetPaused(false) comes back here.
    if (m_paused) {
        // Someone is going through the readings: the new ones wait for them.
        m_loadWaiting = true;
        return;
    }
    m_loadWaiting = false;
    m_reader.join();
    std::optional<FileRead> read;
    {
        const std::lock_guard lock(m_mutex);
        read.swap(m_read);
    }
    if (m_cancel || !read) {
        return;
    }
    // Copied first, as the result is moved into the follower before the reason is needed.
    const std::string error = read->error;
    if (!m_follower.FinishLoad(std::move(*read))) {
        m_events.failed(error);
        return;
    }
    m_events.loaded();
    // Lines that arrived while the file was read.
    Look();
}

void FollowedRecording::SetPaused(bool paused) {
    m_paused = paused;
    // A load that waited is finished now, and on success looks by itself; otherwise look at once
    // rather than at the next tick.
    if (!paused && m_loadWaiting) {
        FinishLoad();
    } else if (!paused) {
        Look();
    }
}

void FollowedRecording::Look() {
    if (m_reader.joinable() || m_loadWaiting || m_paused) {
        return;
    }
    const RecordingFollower::Look look = m_follower.LookAgain();
    if (look.gone) {
        m_events.gone(*look.gone);
    }
    // Reading anew comes before growth: the load will report the whole content through its own
    // event.
    if (look.readAnew) {
        StartLoad();
        return;
    }
    if (look.grownFrom) {
        m_events.grown(*look.grownFrom);
    }
}
