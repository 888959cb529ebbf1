#include "viewer/load_progress.h"

#include <QHBoxLayout>

LoadProgress::LoadProgress(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_bar);
    layout->addWidget(m_cancel);
    m_bar->setRange(0, kScale);
    m_bar->setMaximumWidth(240);
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        Finish();
        emit cancelled();
    });
    m_showTimer.setSingleShot(true);
    m_showTimer.setInterval(kShowAfter);
    connect(&m_showTimer, &QTimer::timeout, this, [this] {
        if (m_started.isValid()) {
            show();
        }
    });
    hide();
}

void LoadProgress::Start() {
    m_started.start();
    m_showTimer.start();
    m_bar->setValue(0);
    hide();
}

void LoadProgress::SetPermille(int permille) {
    if (!m_started.isValid()) {
        m_started.start();
    }
    m_bar->setValue(permille);
    if (isHidden() && m_started.elapsed() >= kShowAfter.count() && permille < kScale) {
        show();
    }
}

void LoadProgress::Finish() {
    m_started.invalidate();
    m_showTimer.stop();
    hide();
}
