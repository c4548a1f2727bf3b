#pragma once
// The orientations of the track bar and the up-down. They are registered with Qt's meta-object
// system, so that a published property of either type is an enumeration to QMetaProperty, to
// Designer's property editor and to a form file ("nerilo::trVertical"). Qt registers one
// meta-object per namespace, so every enumeration of the layer that Qt must know stands here.

#include <QObject>

namespace nerilo {

Q_NAMESPACE

enum TTrackBarOrientation { trHorizontal, trVertical };
Q_ENUM_NS(TTrackBarOrientation)

enum TUDOrientation { udHorizontal, udVertical };
Q_ENUM_NS(TUDOrientation)

} // namespace nerilo
