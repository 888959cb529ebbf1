#pragma once

#include "framework/menu.h"
#include "framework/wnd.h"

#include <map>
#include <memory>

class CDataExchange;
class DialogWindow;
struct DialogTemplate;

// A modal dialog built from a template in the program's resources.
class CDialog : public CWnd {
public:
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    ~CDialog() override;
    CDialog(const CDialog&) = delete;
    CDialog& operator=(const CDialog&) = delete;

    // Runs the dialog in a nested message loop; IDOK, IDCANCEL, or -1 when it could
    // not be created.
    virtual INT_PTR DoModal();
    void EndDialog(int result);

    // TRUE copies the controls into the members (and may refuse), FALSE the reverse.
    BOOL UpdateData(BOOL saveAndValidate = TRUE);

    CWnd* GetDlgItem(int id) const;
    void MapDialogRect(CRect* rect) const;

    // Ticks arrive as WM_TIMER with the timer's id, also inside nested modal loops,
    // including one that a tick's own handler opened.
    UINT_PTR SetTimer(UINT_PTR id, UINT elapseMs);
    BOOL KillTimer(UINT_PTR id);
    // Makes every SetTimer fail, as an exhausted system would.
    static void FailSetTimerForTesting(bool fail);
    // Divides every timer's period, so that tests can run many real ticks quickly.
    static void SpeedUpTimersForTesting(UINT factor);

    // The dialog's window menu. Linux window managers keep theirs to themselves,
    // so there the dialog has its own, opened by Alt+Space or a right click on its
    // background.
    CMenu* GetSystemMenu(BOOL revert);

    HICON SetIcon(HICON icon, BOOL bigIcon);

protected:
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    virtual void DoDataExchange(CDataExchange* pDX);

    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    static const MessageMap& messageMap();
    const MessageMap* GetMessageMap() const override;

private:
    friend class DialogWindow;

    // What each platform supplies; the rules around them are the same everywhere.
    // Builds the window from the template, owned by `owner` (none: a window of its
    // own), runs OnInitDialog and the modal loop until EndDialog; returns its result.
    INT_PTR RunModalLoop(const DialogTemplate& dialogTemplate, HWND owner);
    // Starts (or restarts) the window's timer with a period the caller has already
    // kept in range; returns id, or 0 when the platform refuses.
    UINT_PTR StartWindowTimer(UINT_PTR id, UINT periodMs);
    BOOL StopWindowTimer(UINT_PTR id);

    // The window that owns the dialog while it runs: its parent, else the main
    // window unless that is the dialog itself.
    HWND ModalOwner() const;

    UINT m_templateId;
    CWnd* m_parent;
    // The platform's window behind the dialog, with what only it needs (layout,
    // tab order, timers); it lives for the modal run. The platform's code deletes
    // it, where its type is whole, so that the shared code can end the run.
    struct DialogWindowDeleter {
        void operator()(DialogWindow* window) const;
    };
    std::unique_ptr<DialogWindow, DialogWindowDeleter> m_window;
    std::map<int, std::unique_ptr<CWnd>> m_items;
    std::unique_ptr<CMenu> m_systemMenu;
    HICON m_bigIcon = nullptr;
    HICON m_smallIcon = nullptr;

    static inline bool s_failSetTimer = false;
    static inline UINT s_timerSpeedUp = 1;
};
