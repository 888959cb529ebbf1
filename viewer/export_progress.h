#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <chrono>
#include <cstddef>

// The progress of an export, in a dialog that shows once the export takes a
// while and can cancel it; also while the target takes nothing, such as a
// FIFO that no one reads yet, when the window goes on meanwhile.
class ExportProgress {
    Q_DECLARE_TR_FUNCTIONS(ExportProgress)

public:
    // Between two looks at a target that takes nothing.
    static constexpr std::chrono::milliseconds kWaitStep{50};

    // target as the user knows it.
    ExportProgress(QWidget* parent, const QString& target);

    // Of the rows of a CSV; false once cancelled.
    bool Wrote(std::size_t done, std::size_t total);
    // A moment of the event loop while the target takes nothing; false once cancelled.
    bool Wait();
    // A moment of the event loop while the export is made in another thread,
    // done of total rows so far; false once cancelled.
    bool Working(std::size_t done, std::size_t total);

private:
    // Runs the event loop for a step, or until cancelled.
    void Moment();

    QProgressDialog m_dialog;
    QString m_target;
    bool m_waiting = false;
    QElapsedTimer m_started;
};
