// A media plugin left from another build of the program: its interface id names another version.
// The program must refuse it from its metadata alone, so none of its code runs (it would say so
// in the environment when loaded).
#include <QObject>
#include <QtGlobal>

namespace {

class ForeignMediaPlugin : public QObject {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "com.lumenfold.quorvane.MediaModule/0.9.0+1")
};

[[maybe_unused]] const bool g_ran = qputenv("QV_FOREIGN_MEDIA_PLUGIN_RAN", "1");

} // namespace

#include "ForeignMediaPlugin.moc"
