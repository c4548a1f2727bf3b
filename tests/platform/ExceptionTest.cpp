/*
 * Checks that CheckedCast returns the same object when its class fits the asked one, passes null
 * through, and otherwise throws EInvalidCast with a message naming the object's actual class and
 * the asked one.
 */
#include "platform/runtime/Exception.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Form.h"
#include "tests/platform/PrintQString.h"

#include <gtest/gtest.h>

using namespace nerilo;

TEST(CheckedCast, GivesTheObjectAsTheAskedClassOrRaisesNamingBothClasses) {
    TForm form(nullptr);
    TComponent* const component = &form;
    EXPECT_EQ(CheckedCast<TForm>(component), &form);
    EXPECT_EQ(CheckedCast<TControl>(component), static_cast<TControl*>(&form));
    EXPECT_EQ(CheckedCast<TForm>(static_cast<TComponent*>(nullptr)), nullptr);

    TButton button(nullptr);
    TComponent plain(nullptr);
    const struct {
        TComponent* object;
        QString message;
    } failures[] = {
        {&button, QStringLiteral("Invalid class typecast: TButton is not a TForm")},
        {&plain, QStringLiteral("Invalid class typecast: TComponent is not a TForm")},
    };
    for (const auto& failure : failures) {
        try {
            // The result is dropped because the throw is what matters; if the call returns, the
            // next line fails the row.
            CheckedCast<TForm>(failure.object);
            ADD_FAILURE() << "no exception for " << failure.message.toStdString();
        } catch (const EInvalidCast& error) {
            EXPECT_EQ(error.Message(), failure.message);
        }
    }
}
