#pragma once

#include <QString>

// Which answers a mapping applies to: the request path (relative to the API base, without the
// query), the key path of the content in the answer, the HTTP statuses, and the entity whose
// mapping turns each object under the key path into rows.
struct ResponseRule {
    QString pathPattern;
    QString keyPath;
    int minStatus = 200;
    int maxStatus = 299;
    QString entity;

    bool applies(const QString &path, int status) const
    {
        return path == pathPattern && status >= minStatus && status <= maxStatus;
    }
};
