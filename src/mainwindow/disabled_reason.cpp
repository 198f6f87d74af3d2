// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/disabled_reason.h"

#include "mainwindow/main_window_layout.h"

#include <QEvent>
#include <QVariant>
#include <QWidget>

namespace vimbal {

namespace {

// The property is invalid until setEnabledFor first sees the control. That is how a first call is
// told apart from a later one.
constexpr const char* OwnToolTip = "vimbalOwnToolTip";
constexpr const char* Reason = "vimbalDisabledReason";

// Rewrites the tooltip whenever the control is enabled or disabled, by whatever means.
class ReasonShower : public QObject {
  public:
    // Parented to the control, the filter is deleted along with it.
    explicit ReasonShower(QWidget* control) : QObject(control) { control->installEventFilter(this); }

    static void show(QWidget* control) {
        const QString own = ownToolTip(control);
        const QString why = control->property(Reason).toString();
        QString tip = own;
        // For example, own "Save the tone" with a reason "Connect first" gives "Save the tone", a
        // line break, then "Connect first". Without an own tooltip the reason stands alone.
        if (!control->isEnabled() && !why.isEmpty())
            tip = own.isEmpty() ? why : own + "\n" + why;
        if (control->toolTip() != tip) {
            // This flag tells eventFilter that the tooltip change comes from here, so it is not
            // taken as the control's new own tooltip.
            control->setProperty("vimbalSettingToolTip", true);
            control->setToolTip(tip);
            control->setProperty("vimbalSettingToolTip", false);
        }
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* control = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::EnabledChange) {
            // A reason holds for one spell of being disabled: whatever disables the control
            // next gives its own.
            if (control->isEnabled())
                control->setProperty(Reason, QString());
            show(control);
        }
        else if (event->type() == QEvent::ToolTipChange &&
                 !control->property("vimbalSettingToolTip").toBool())
            // Someone else set the tooltip: that is the control's own from now on.
        {
            control->setProperty(OwnToolTip, control->toolTip());
            show(control);
        }
        // Events are only watched and never consumed.
        return false;
    }
};

} // namespace

QString ownToolTip(const QWidget* control) {
    const QVariant own = control->property(OwnToolTip);
    // A control never passed through setEnabledFor has no stored tooltip, so its current one is
    // its own.
    return own.isValid() ? own.toString() : control->toolTip();
}

void explainDisconnected(const MainWindowUi& u) {
    for (const auto& group : {u.fileAndProjectButtons(), u.instToneButtons(),
                              u.effectToneButtons()})
        for (QWidget* b : group)
            setEnabledFor(b, false, ConnectFirstText);
}

void setEnabledFor(QWidget* control, bool enabled, const QString& why) {
    if (!control)
        return;
    // The tooltip is recorded and the filter installed on the first call only, so repeated calls
    // never stack filters.
    if (!control->property(OwnToolTip).isValid()) {
        control->setProperty(OwnToolTip, control->toolTip());
        new ReasonShower(control);
    }
    // The reason is set before the state changes. A control going from disabled to enabled then
    // has it cleared by the filter.
    control->setProperty(Reason, why);
    control->setEnabled(enabled);
    // Showing it directly covers an unchanged state, which raises no EnabledChange event.
    ReasonShower::show(control);
}

} // namespace vimbal
