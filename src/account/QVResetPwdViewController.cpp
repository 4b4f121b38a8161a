#include "account/QVResetPwdViewController.h"

#include "platform/ui/Fonts.h"

#include <QLabel>
#include <QWidget>

QVResetPwdViewController::QVResetPwdViewController(QObject *parent)
    : platform::ViewController(parent)
{
    setTitle(QStringLiteral("Reset Password"));
    view(); // the account screens build their view when they are made
}

void QVResetPwdViewController::resetPwdViewSetUp()
{
    QWidget *root = view();
    root->setAutoFillBackground(true);
    root->setPalette(QPalette(QColor(34, 34, 34)));
    auto *label = new QLabel(QStringLiteral("Reset Password"), root);
    label->setTextFormat(Qt::PlainText); // shown as written, never as markup
    label->setFont(platform::Fonts::din(26));
    label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(0, 120, 320, 40);
}
