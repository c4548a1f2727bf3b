#pragma once
// Turns Qt's accessibility on as a screen reader that connects does, so that widget tests see
// the events Qt would hand to the accessibility bus. QAccessible::setActive only informs
// observers; the switch itself belongs to the platform integration (Qt's private API, which
// Qt's own accessibility tests use for the same purpose).

#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

// False when the platform has no accessibility at all.
inline bool SetAccessibilityActive(bool active) {
    QPlatformAccessibility* accessibility =
        QGuiApplicationPrivate::platformIntegration()->accessibility();
    if (!accessibility)
        return false;
    accessibility->setActive(active);
    return true;
}
