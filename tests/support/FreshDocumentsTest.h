#pragma once

#include "platform/foundation/Files.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Points the data folder at an empty folder for each test and puts the old one back after.
class FreshDocumentsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_previous = platform::Files::documentsDirectory();
        platform::Files::setDocumentsDirectory(m_dir.path());
    }
    void TearDown() override { platform::Files::setDocumentsDirectory(m_previous); }

    QString path(const QString &relative) const { return m_dir.filePath(relative); }
    static QByteArray readAll(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    QTemporaryDir m_dir;
    QString m_previous;
};
