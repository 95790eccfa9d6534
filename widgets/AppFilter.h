#pragma once

#include <QCoreApplication>
#include <QString>

namespace corvex {

// Installs a program-wide event filter of type Filter, named `name`, unless one is there
// already: the program and the test mains may each ask for it, and a filter installed twice
// would act twice on every event. True when this call installed it.
template <class Filter>
bool InstallAppFilterOnce(QCoreApplication& app, const char* name)
{
    const QString objectName = QString::fromLatin1(name);
    if (app.findChild<Filter*>(objectName, Qt::FindDirectChildrenOnly))
        return false;
    auto* filter = new Filter(&app);
    filter->setObjectName(objectName);
    app.installEventFilter(filter);
    return true;
}

} // namespace corvex
