// A media plugin of this build that does not load: it needs a symbol no library of the program
// gives, as one built against another build of the platform's library would.
#include "platform/media/MediaModule.h"

#include <QObject>

extern "C" int qv_symbol_of_another_build();

namespace {

class BrokenMediaPlugin : public QObject {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QV_MEDIA_MODULE_IID)
public:
    BrokenMediaPlugin() { setObjectName(QString::number(qv_symbol_of_another_build())); }
};

} // namespace

#include "BrokenMediaPlugin.moc"
