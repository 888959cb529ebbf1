#include "framework/dialog.h"

#include "framework/control_factory.h"
#include "framework/data_exchange.h"
#include "framework/dialog_window.h"
#include "framework/resource_module.h"
#include "framework/win_app.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QIcon>
#include <QScreen>
#include <algorithm>
#include <chrono>

namespace {
bool g_failSetTimer = false;
UINT g_timerSpeedUp = 1;
} // namespace

CDialog::CDialog(UINT templateId, CWnd* parent) : m_templateId(templateId), m_parent(parent) {}

CDialog::~CDialog() = default;

const MessageMap& CDialog::messageMap() {
    using Map = MessageMapFor<CDialog>;
    static const MessageMap map{&CWnd::messageMap(),
                                {
                                    Map::OnCommand(IDOK, &CDialog::OnOK),
                                    Map::OnCommand(IDCANCEL, &CDialog::OnCancel),
                                }};
    return map;
}

const MessageMap* CDialog::GetMessageMap() const {
    return &messageMap();
}

INT_PTR CDialog::DoModal() {
    const DialogTemplate* dialogTemplate = AfxFindDialogTemplate(m_templateId);
    if (dialogTemplate == nullptr) {
        return -1;
    }
    CreateDialogWindow(*dialogTemplate);
    const BOOL focusFirstControl = OnInitDialog();
    CenterWindow();
    // Modal from the moment it shows, so the owner is blocked while it is open.
    m_window->setModal(true);
    m_window->show();
    if (focusFirstControl) {
        FocusFirstTabStop();
    }
    const int result = m_window->exec();
    DestroyDialogWindow();
    return result;
}

void CDialog::EndDialog(int result) {
    m_window->done(result);
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    if (!UpdateData(TRUE)) {
        return;
    }
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::UpdateData(BOOL saveAndValidate) {
    CDataExchange exchange(this, saveAndValidate);
    DoDataExchange(&exchange);
    return exchange.Succeeded();
}

CWnd* CDialog::GetDlgItem(int id) const {
    const auto found = m_items.find(id);
    return found == m_items.end() ? nullptr : found->second.get();
}

void CDialog::MapDialogRect(CRect* rect) const {
    *rect = m_units.Map(*rect);
}

UINT_PTR CDialog::SetTimer(UINT_PTR id, UINT elapseMs) {
    if (g_failSetTimer || m_window == nullptr) {
        return 0;
    }
    KillTimer(id);
    // Qt's default coarse timers may fire up to 5 % early.
    const int qtTimerId = m_window->startTimer(
        std::chrono::milliseconds(std::max(1U, elapseMs / g_timerSpeedUp)), Qt::PreciseTimer);
    if (qtTimerId == 0) {
        return 0;
    }
    m_timers[id] = WindowTimer{qtTimerId, ++m_timerSerial, false};
    return id;
}

BOOL CDialog::KillTimer(UINT_PTR id) {
    const auto found = m_timers.find(id);
    if (found == m_timers.end()) {
        return FALSE;
    }
    m_window->killTimer(found->second.qtTimerId);
    m_timers.erase(found);
    return TRUE;
}

void CDialog::FailSetTimerForTesting(bool fail) {
    g_failSetTimer = fail;
}

void CDialog::SpeedUpTimersForTesting(UINT factor) {
    g_timerSpeedUp = std::max(1U, factor);
}

// Qt delivers no further event of a timer while one is being handled, so a box
// that a tick's handler opened would stop the ticks until it closed. The handler
// runs from the event loop instead, where the box's own loop sees the next ticks.
// One tick of a timer waits at a time, as the system coalesces its timer messages.
void CDialog::OnQtTimer(int qtTimerId) {
    const auto found = std::ranges::find(m_timers, qtTimerId,
                                         [](const auto& entry) { return entry.second.qtTimerId; });
    if (found == m_timers.end() || found->second.tickQueued) {
        return;
    }
    found->second.tickQueued = true;
    QMetaObject::invokeMethod(
        m_window.get(),
        [this, id = found->first, serial = found->second.serial] { DeliverTick(id, serial); },
        Qt::QueuedConnection);
}

// A tick of a timer killed or set anew since it was queued is dropped.
void CDialog::DeliverTick(UINT_PTR id, std::uint64_t serial) {
    const auto found = m_timers.find(id);
    if (found == m_timers.end() || found->second.serial != serial) {
        return;
    }
    found->second.tickQueued = false;
    SendMessage(WM_TIMER, id);
}

CMenu* CDialog::GetSystemMenu(BOOL revert) {
    if (revert) {
        ResetSystemMenu();
        return nullptr;
    }
    return m_systemMenu.get();
}

void CDialog::ResetSystemMenu() {
    m_systemMenu = std::make_unique<CMenu>();
    m_systemMenu->AppendMenu(MF_STRING, SC_CLOSE, "&Close\tAlt+F4");
}

void CDialog::ShowSystemMenu(const QPoint& globalPos) {
    if (const UINT_PTR command = m_systemMenu->TrackPopupMenu(globalPos)) {
        SendMessage(WM_SYSCOMMAND, command);
    }
}

HICON CDialog::SetIcon(HICON icon, BOOL bigIcon) {
    HICON& slot = bigIcon ? m_bigIcon : m_smallIcon;
    HICON previous = slot;
    slot = icon;
    ApplyIcons();
    return previous;
}

void CDialog::ApplyIcons() {
    QIcon windowIcon;
    if (m_bigIcon != nullptr) {
        windowIcon.addPixmap(QPixmap::fromImage(m_bigIcon->large));
    }
    if (m_smallIcon != nullptr) {
        windowIcon.addPixmap(QPixmap::fromImage(m_smallIcon->small));
    }
    m_window->setWindowIcon(windowIcon);
}

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE) {
        return SendMessage(WM_COMMAND, IDCANCEL);
    }
    return CWnd::DefWindowProc(message, wParam, lParam);
}

void CDialog::CreateDialogWindow(const DialogTemplate& dialogTemplate) {
    CWinApp* app = AfxGetApp();
    QWidget* owner = m_parent != nullptr ? m_parent->GetWidget() : nullptr;
    if (owner == nullptr && app != nullptr && app->m_pMainWnd != nullptr &&
        app->m_pMainWnd != this) {
        owner = app->m_pMainWnd->GetWidget();
    }
    m_window = std::make_unique<DialogWindow>(*this, owner);
    m_widget = m_window.get();
    m_window->setWindowTitle(QString::fromLatin1(dialogTemplate.caption));

    QFont font(QString::fromLatin1(dialogTemplate.fontFace), dialogTemplate.pointSize);
    font.setStyleHint(QFont::SansSerif);
    m_window->setFont(font);
    m_units = DialogUnits::ForFont(m_window->font());
    const CRect size = m_units.Map(CRect{0, 0, dialogTemplate.cx, dialogTemplate.cy});
    m_window->setFixedSize(size.Width(), size.Height());

    for (const ControlTemplate& control : dialogTemplate.controls) {
        QWidget* widget = CreateControl(control, m_window.get());
        const CRect rect = m_units.Map(
            CRect{control.x, control.y, control.x + control.cx, control.y + control.cy});
        widget->setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
        widget->installEventFilter(m_window.get());
        if (widget->focusPolicy() != Qt::NoFocus) {
            if (!m_tabOrder.empty()) {
                QWidget::setTabOrder(m_tabOrder.back(), widget);
            }
            m_tabOrder.push_back(widget);
        }
        if (auto* button = qobject_cast<QAbstractButton*>(widget);
            button != nullptr && control.kind != ControlKind::CheckBox) {
            const auto id = static_cast<UINT>(control.id);
            QObject::connect(button, &QAbstractButton::clicked, m_window.get(),
                             [this, id] { SendMessage(WM_COMMAND, id); });
        }
        if (control.id != IDC_STATIC) {
            m_items[control.id] = std::make_unique<CWnd>(widget);
        }
    }
    ResetSystemMenu();
}

void CDialog::DestroyDialogWindow() {
    if (CWinApp* app = AfxGetApp(); app != nullptr && app->m_pMainWnd == this) {
        app->m_pMainWnd = nullptr;
    }
    m_timers.clear();
    m_items.clear();
    m_tabOrder.clear();
    m_systemMenu.reset();
    m_widget = nullptr;
    m_window.reset();
}

void CDialog::CenterWindow() {
    const QWidget* owner = m_window->parentWidget();
    QRect area;
    if (owner != nullptr) {
        area = owner->geometry();
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        area = screen->availableGeometry();
    }
    QRect frame = m_window->geometry();
    frame.moveCenter(area.center());
    m_window->move(frame.topLeft());
}

void CDialog::FocusFirstTabStop() {
    for (QWidget* widget : m_tabOrder) {
        if (widget->isEnabled()) {
            widget->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}
