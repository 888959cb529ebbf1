#pragma once

#include <QElapsedTimer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <chrono>

// The progress of reading a file, in the window's status bar rather than in a
// dialog of its own: updating it never runs the event loop, so the load can end,
// and the window go on, while an update is being shown. It appears once the
// reading has taken a while, whether or not a piece has been read by then.
class LoadProgress : public QWidget {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kShowAfter{500};
    static constexpr int kScale = 1000;

    explicit LoadProgress(QWidget* parent = nullptr);

    void Start();
    void SetPermille(int permille);
    void Finish();

signals:
    void cancelled();

private:
    QProgressBar* m_bar = new QProgressBar;
    QPushButton* m_cancel = new QPushButton(tr("Cancel"));
    QElapsedTimer m_started;
    QTimer m_showTimer;
};
