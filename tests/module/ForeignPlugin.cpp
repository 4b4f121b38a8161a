// A plugin left from another build of the program: its interface id (QV_FOREIGN_PLUGIN_IID, a
// module's of another version) is not this build's. The program must refuse it from its metadata
// alone, so none of its code runs (it would say so in the environment when loaded).
#include <QObject>
#include <QtGlobal>

namespace {

class ForeignPlugin : public QObject {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QV_FOREIGN_PLUGIN_IID)
};

[[maybe_unused]] const bool g_ran = qputenv("QV_FOREIGN_PLUGIN_RAN", "1");

} // namespace

#include "ForeignPlugin.moc"
