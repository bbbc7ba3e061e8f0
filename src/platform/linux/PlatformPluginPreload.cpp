#include "platform/linux/PlatformPluginPreload.h"

#include <QLibrary>
#include <QLibraryInfo>
#include <QString>
#include <QtGlobal>

void PreloadPlatformPlugins(const std::string& platform) {
  // Under Wayland two plugins answer to the platform's name, and the toolkit picks one.
  if (platform != "xcb") return;
  if (!qEnvironmentVariableIsEmpty("QT_PLUGIN_PATH") ||
      !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM_PLUGIN_PATH"))
    return;
  const QString plugins = QLibraryInfo::path(QLibraryInfo::PluginsPath);
  // A library stays loaded after its QLibrary object is gone, until the program ends.
  QLibrary(plugins + QStringLiteral("/platforms/libqxcb.so")).load();
  // The X plugin falls back to compose for an empty name too.
  if (qEnvironmentVariableIsEmpty("QT_IM_MODULE"))
    QLibrary(plugins + QStringLiteral("/platforminputcontexts/libcomposeplatforminputcontextplugin.so"))
        .load();
}
