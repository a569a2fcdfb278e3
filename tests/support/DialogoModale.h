#pragma once
// Acting on a modal dialog that the code under test is about to show.

#include <QApplication>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

namespace testsupport {

// Acts on the modal dialog of type D once it is shown.
template <typename D>
void AlPrimoDialogo(std::function<void(D&)> azione)
{
    QTimer::singleShot(0, [azione] {
        auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        azione(*d);
    });
}

} // namespace testsupport
