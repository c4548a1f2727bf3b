#pragma once
// TQorSpinEditPlugin: puts TQorSpinEdit into Qt Designer's widget box, and lets QUiLoader create
// it from a .ui file; the properties Designer shows are the control's published Q_PROPERTYs.

#include <QObject>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

class TQorSpinEditPlugin : public QObject, public QDesignerCustomWidgetInterface {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QDesignerCustomWidgetInterface")
    Q_INTERFACES(QDesignerCustomWidgetInterface)

public:
    explicit TQorSpinEditPlugin(QObject* parent = nullptr);

    QString name() const override;
    QString group() const override;
    QString toolTip() const override;
    QString whatsThis() const override;
    QString includeFile() const override;
    QIcon icon() const override;
    bool isContainer() const override;
    QString domXml() const override;

    bool isInitialized() const override;
    void initialize(QDesignerFormEditorInterface* core) override;
    // A spin edit made as uic's code makes it, on parent: the form's widget tree frees it.
    QWidget* createWidget(QWidget* parent) override;

private:
    bool FInitialized = false;
};
