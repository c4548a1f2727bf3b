#include "designer/QorSpinEditPlugin.h"

#include "controls/QorSpinEdit.h"

#include <QIcon>

using namespace nerilo;

TQorSpinEditPlugin::TQorSpinEditPlugin(QObject* parent)
    : QObject(parent) {}

// The qualified name, which Designer writes into a form and its code generator declares.
QString TQorSpinEditPlugin::name() const {
    return QString::fromLatin1(TQorSpinEdit::staticMetaObject.className());
}

QString TQorSpinEditPlugin::group() const {
    return QStringLiteral("Nerilo");
}

QString TQorSpinEditPlugin::toolTip() const {
    return QStringLiteral("Numeric edit with arrows, a value gauge and a popup track bar");
}

QString TQorSpinEditPlugin::whatsThis() const {
    return QStringLiteral("A labelled numeric edit: the arrows and the Up and Down keys step the "
                          "value, the gauge under the text shows it, and the drop button opens "
                          "a track bar over the range.");
}

QString TQorSpinEditPlugin::includeFile() const {
    return QStringLiteral("controls/QorSpinEdit.h");
}

QIcon TQorSpinEditPlugin::icon() const {
    return QIcon(QStringLiteral(":/nerilo/designer/QorSpinEdit.png"));
}

bool TQorSpinEditPlugin::isContainer() const {
    return false;
}

// The geometry a new spin edit takes when it is dropped on a form; a height below the
// minimum grows to it.
QString TQorSpinEditPlugin::domXml() const {
    return QStringLiteral(R"(<ui language="c++">
 <widget class="nerilo::TQorSpinEdit" name="qorSpinEdit">
  <property name="geometry">
   <rect><x>0</x><y>0</y><width>121</width><height>24</height></rect>
  </property>
 </widget>
</ui>
)");
}

bool TQorSpinEditPlugin::isInitialized() const {
    return FInitialized;
}

void TQorSpinEditPlugin::initialize(QDesignerFormEditorInterface*) {
    FInitialized = true;
}

QWidget* TQorSpinEditPlugin::createWidget(QWidget* parent) {
    return new TQorSpinEdit(parent);
}
