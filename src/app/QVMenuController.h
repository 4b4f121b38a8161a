#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

class QWidget;

// The programme chooser that slides up over the home tree: Resistance, Cardio, Core, settings
// and the grips and movements reference.
class QVMenuController : public platform::ViewController {
    Q_OBJECT
public:
    static constexpr int kResistance = 4;
    static constexpr int kCardio = 6;
    static constexpr int kCore = 5;

    explicit QVMenuController(QObject *parent = nullptr);

    // Builds the view (sent when the view loads).
    void setUp();

    void funcResistance() { chooseProgram(kResistance); }
    void funcCardio() { chooseProgram(kCardio); }
    void funcCore() { chooseProgram(kCore); }
    void funcSettings();
    void funcQuickReference();
    void CloseButtonFucn();

    // The panel that holds the buttons.
    QWidget *vwmain() const { return m_vwmain; }
    platform::Button *closeButton() const { return m_closeButton; }
    // The buttons, in panel order: Quick Reference, Resistance, Cardio, Core, Settings.
    QList<platform::Button *> buttons() const;
    QWidget *logoView() const { return m_logo; }

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    void chooseProgram(int programId);
    platform::Button *addEntry(const QString &title, int y, const QColor &background, void (QVMenuController::*action)());

    QPointer<QWidget> m_vwmain;
    QPointer<QWidget> m_logo;
    QPointer<platform::Button> m_closeButton;
    QList<QPointer<platform::Button>> m_buttons;
};
