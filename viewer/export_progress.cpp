#include "viewer/export_progress.h"

#include "viewer/load_progress.h"

#include <QEventLoop>
#include <QTimer>

namespace {

QString WritingText(const QString& target) {
    return ExportProgress::tr("Writing %1...").arg(target);
}

} // namespace

ExportProgress::ExportProgress(QWidget* parent, const QString& target)
    : m_dialog(WritingText(target), tr("Cancel"), 0, LoadProgress::kScale, parent),
      m_target(target) {
    m_dialog.setWindowModality(Qt::WindowModal);
    m_dialog.setMinimumDuration(static_cast<int>(LoadProgress::kShowAfter.count()));
    m_started.start();
}

bool ExportProgress::Wrote(std::size_t done, std::size_t total) {
    if (m_waiting) {
        m_waiting = false;
        m_dialog.setLabelText(WritingText(m_target));
        m_dialog.setRange(0, LoadProgress::kScale);
    }
    m_dialog.setValue(static_cast<int>(done * LoadProgress::kScale / total));
    return !m_dialog.wasCanceled();
}

bool ExportProgress::Wait() {
    if (!m_waiting) {
        m_waiting = true;
        m_dialog.setLabelText(tr("Waiting for %1 to be read...").arg(m_target));
        // Busy: nothing tells how long.
        m_dialog.setRange(0, 0);
    }
    Moment();
    return !m_dialog.wasCanceled();
}

bool ExportProgress::Working(std::size_t done, std::size_t total) {
    if (total > 0) {
        m_dialog.setValue(static_cast<int>(done * LoadProgress::kScale / total));
    }
    Moment();
    return !m_dialog.wasCanceled();
}

void ExportProgress::Moment() {
    // Shown, as the rows' progress is, once the export has taken a while.
    if (!m_dialog.isVisible() && m_started.elapsed() >= LoadProgress::kShowAfter.count()) {
        m_dialog.show();
    }
    QEventLoop moment;
    QTimer::singleShot(kWaitStep, &moment, &QEventLoop::quit);
    QObject::connect(&m_dialog, &QProgressDialog::canceled, &moment, &QEventLoop::quit);
    // Until the dialog shows, and with it keeps the window from input, the
    // user's input waits: it could start another export, or open another file.
    moment.exec(m_dialog.isVisible() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
}
