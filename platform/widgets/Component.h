#pragma once
// TComponent: ownership and the loading flag of the classic component model.
//
// An owner frees the components it owns when it is destroyed; a component that dies first
// (for example through its Qt parent) leaves its owner's list on its own. The loading flag is
// set while a stored layout applies a component's properties; change events stay silent then.

#include <QString>

#include <functional>
#include <memory>

namespace nerilo {

class TComponent;

// A change or click notification; the sender is the component that fired it.
using TNotifyEvent = std::function<void(TComponent* sender)>;

class TComponent {
public:
    explicit TComponent(TComponent* owner);
    virtual ~TComponent();

    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const;
    int ComponentCount() const;
    // Throws std::out_of_range for an index outside 0..ComponentCount() - 1.
    TComponent* Components(int index) const;

    const QString& Name() const;
    void SetName(const QString& name);

    // csLoading in the classic component state.
    bool Loading() const;
    // Called by a stored layout before it applies this component's properties.
    void BeginLoading();
    // Called once all properties are applied: clears the flag, then lets the component react.
    void EndLoading();

protected:
    virtual void Loaded() {}

private:
    // The owner, the owned list, the name and the flag; out of the header, so that they can
    // change without changing the class's size.
    class TPrivate;
    const std::unique_ptr<TPrivate> d;
};

} // namespace nerilo
