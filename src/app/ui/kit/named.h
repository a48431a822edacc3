#pragma once

#include <QAnyStringView>
#include <QObject>

namespace kit {
// `object` with its object name set, so that a widget is made and named in one expression:
// `layout->addWidget(kit::named(new QLabel(text), "customer-name"))`.
template <class T>
T *named(T *object, QAnyStringView name) {
    object->setObjectName(name);
    return object;
}
} // namespace kit
