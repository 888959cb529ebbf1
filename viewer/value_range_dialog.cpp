/*
 * Shows two number boxes, with a button that drops them in favour of the data's own range. Ask
 * runs the dialog modally and turns the way it was closed into nested optionals, reading the boxes
 * only after a plain OK.
 */
#include "viewer/value_range_dialog.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QPushButton>

namespace {

constexpr double kFarthest = 1e6;

// The range goes first because a spin box forces a value into its current range. The box has no
// parent yet; it gets one when it is added to the dialog's layout.
QDoubleSpinBox* ValueBox(double value, const QString& unit) {
    auto* box = new QDoubleSpinBox;
    box->setRange(-kFarthest, kFarthest);
    box->setDecimals(3);
    box->setSuffix(" " + unit);
    box->setValue(value);
    return box;
}

} // namespace

ValueRangeDialog::ValueRangeDialog(QWidget* parent, const QString& unit,
                                   std::pair<double, double> offered)
    : QDialog(parent) {
    setWindowTitle(tr("Temperature axis"));
    auto* layout = new QFormLayout(this);
    m_low = ValueBox(offered.first, unit);
    m_high = ValueBox(offered.second, unit);
    layout->addRow(tr("From:"), m_low);
    layout->addRow(tr("To:"), m_high);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // A button in the reset role neither accepts nor rejects, so its click sets the flag and
    // closes the dialog itself.
    QPushButton* fit = buttons->addButton(tr("Follow the data"), QDialogButtonBox::ResetRole);
    connect(fit, &QPushButton::clicked, this, [this] {
        m_fitted = true;
        accept();
    });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addRow(buttons);
}

std::optional<std::optional<std::pair<double, double>>>
ValueRangeDialog::Ask(QWidget* parent, const QString& unit, std::pair<double, double> offered) {
    ValueRangeDialog dialog(parent, unit, offered);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    if (dialog.m_fitted) {
        // A filled outer optional around an empty inner one; returning nullopt here would read as
        // a cancel.
        return std::optional<std::pair<double, double>>{};
    }
    const double low = dialog.m_low->value();
    const double high = dialog.m_high->value();
    // Either way round; an empty range would show nothing.
    if (low == high) {
        return std::nullopt;
    }
    return std::optional{std::pair{std::min(low, high), std::max(low, high)}};
}
