/*
 * Holds the one application object, built on the first call.
 */
#include "platform/qt/ApplicationObject.h"

TApplicationObject& Application() {
  static TApplicationObject app;
  return app;
}
