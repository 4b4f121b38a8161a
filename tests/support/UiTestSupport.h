/*
 * Fixture and helpers for view-controller tests. UiTest sets instant animations and shows a window
 * before each test, and tears both down after it. Each controller it hands out appends its
 * lifecycle hooks to one shared log, which the test drains with takeLog to check the order of
 * calls.
 */
#pragma once

#include "platform/ui/Animator.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "support/Wait.h"

#include <QCoreApplication>
#include <QEvent>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace uitest {

// Records its hooks as "name:hook" into a log that outlives it.
class RecordingController : public platform::ViewController {
public:
    RecordingController(const QString &name, std::shared_ptr<QStringList> log)
        : m_name(name)
        , m_log(std::move(log))
    {
    }
    // The log is held through a shared pointer, so it outlives the controller and still keeps the
    // ":deleted" entry.
    ~RecordingController() override { m_log->append(m_name + ":deleted"); }

    void viewWillAppear(bool) override { m_log->append(m_name + ":willAppear"); }
    void viewDidAppear(bool) override { m_log->append(m_name + ":didAppear"); }
    void viewWillDisappear(bool) override { m_log->append(m_name + ":willDisappear"); }
    void viewDidDisappear(bool) override { m_log->append(m_name + ":didDisappear"); }

protected:
    void viewDidLoad() override { m_log->append(m_name + ":didLoad"); }

private:
    QString m_name;
    std::shared_ptr<QStringList> m_log;
};

// A tap at `pos` of `root`, delivered to the widget the touch lands on, as the window would.
inline void tapAt(QWidget *root, const QPoint &pos)
{
    // childAt answers the deepest child at pos. With none, the root itself gets the click, at pos
    // mapped into the target's coordinates.
    QWidget *target = root->childAt(pos);
    if (!target)
        target = root;
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(root, pos));
}

using testsupport::flushDeletes;

// A shown window and instant animations.
class UiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::Animator::shared().setInstant(true);
        window = std::make_unique<platform::Window>(568);
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        // The window is destroyed before flushDeletes, so the deletions that destroying it posts
        // are run within this test and not in the next one.
        window.reset();
        flushDeletes();
        platform::Animator::install(nullptr);
    }

    RecordingController *controller(const QString &name)
    {
        // The fixture keeps no hold of the controller; the test decides who owns it.
        return new RecordingController(name, log);
    }
    QStringList takeLog()
    {
        // Copying and then clearing means each call answers only the hooks logged since the
        // previous call.
        QStringList entries = *log;
        log->clear();
        return entries;
    }

    std::shared_ptr<QStringList> log = std::make_shared<QStringList>();
    std::unique_ptr<platform::Window> window;
};

} // namespace uitest
