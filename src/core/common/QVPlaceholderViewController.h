#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ViewController.h"

// A plain page with a title and a back button, standing for a screen that is not there yet.
class QVPlaceholderViewController : public platform::ViewController {
    Q_OBJECT
public:
    explicit QVPlaceholderViewController(const QString &title, QObject *parent = nullptr);

    platform::Button *backButton() const { return m_backButton; }
    // Goes back: dismissed when presented, else popped.
    void goBack();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    QPointer<platform::Button> m_backButton;
};
