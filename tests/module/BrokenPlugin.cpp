// A plugin of this build (QV_BROKEN_PLUGIN_IID, a module's interface id) that does not load: it
// needs a symbol no library of the program gives, as one built against another build of the
// platform's library would.
#include "platform/media/MediaModule.h"
#include "platform/net/NetworkModule.h"

#include <QObject>

extern "C" int qv_symbol_of_another_build();

namespace {

class BrokenPlugin : public QObject {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QV_BROKEN_PLUGIN_IID)
public:
    BrokenPlugin() { setObjectName(QString::number(qv_symbol_of_another_build())); }
};

} // namespace

#include "BrokenPlugin.moc"
