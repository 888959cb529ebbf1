#pragma once

#include <QDialog>
#include <optional>
#include <utility>

// Asks for the least and greatest temperature the plot's axis shows, or for the
// axis to follow the data again.
class ValueRangeDialog : public QDialog {
    Q_OBJECT

public:
    ValueRangeDialog(QWidget* parent, const QString& unit, std::pair<double, double> offered);

    // The range chosen, or nothing for an axis that follows the data; the outer
    // optional is empty when the user cancelled.
    static std::optional<std::optional<std::pair<double, double>>>
    Ask(QWidget* parent, const QString& unit, std::pair<double, double> offered);

private:
    class QDoubleSpinBox* m_low = nullptr;
    class QDoubleSpinBox* m_high = nullptr;
    bool m_fitted = false;
};
