#pragma once

#include <QByteArray>
#include <QUrl>

#include <QCoroTask>

// The bytes of a picture at `url` (GET, asking for WebP or any image), or nothing when the answer is
// not 200 or the picture is unreachable, too slow or too large. Never throws.
QCoro::Task<QByteArray> downloadImage(QUrl url);
