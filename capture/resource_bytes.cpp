/*
 * Reads a resource by type and number, so 10 and 300 open ":/res/10/300"; failing to open gives no
 * bytes, while empty content raises.
 */
#include <QFile>
#include <QString>

#include "capture/picture_helpers.h"
#include "platform/core/errors.h"

namespace vorlane {

Bytes LoadResourceBytes(const std::string& /*module*/, int16_t type, int16_t number) {
  QFile resource(QStringLiteral(":/res/%1/%2").arg(type).arg(number));
  if (!resource.open(QIODevice::ReadOnly)) return {};
  const QByteArray data = resource.readAll();
  if (data.isEmpty()) RaiseError(err::kSubscript);
  return Bytes(data.begin(), data.end());
}

}  // namespace vorlane
