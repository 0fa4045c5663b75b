/*
 * Drives the static `EventCenter` with listeners that write into a shared `calls` vector, so one
 * comparison shows which of them ran, in what order and with what value. The tests register
 * listeners, broadcast, then compare the vector or the text of the exception or log entry. They
 * cover ordering, removal, signature checks, event identity and changes made while a broadcast is
 * running. `EventCenter` state outlives a test, so the fixture empties it on both sides of each
 * one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "infra/event_center.h"
#include "platform/core/log.h"

namespace {
// `Changed`, `Ready` and `Zero` share the number 0 on purpose: events of different enumerations
// must not be confused by their value.
enum class FirstEvent { Changed = 0, Other = 1 };
enum class SecondEvent { Ready = 0 };
// Has no `EnumName` overload, so messages about it show the number instead of a name.
enum class UnnamedEvent { Zero = 0 };

std::string_view EnumName(FirstEvent e) { return e == FirstEvent::Changed ? "Changed" : "Other"; }
std::string_view EnumName(SecondEvent) { return "Ready"; }

// The two methods differ in signature, `Callback<>` against `Callback<int>`, which is what the
// mismatch tests rely on. Entries are the name, with the value appended by `OnValue`: "B" called
// with 5 gives "B5".
struct Recorder {
    std::vector<std::string>* calls;
    std::string name;
    void OnEvent() { calls->push_back(name); }
    void OnValue(int v) { calls->push_back(name + std::to_string(v)); }
};

class EventCenterTest : public ::testing::Test {
protected:
    void SetUp() override { EventCenter::Clear(); }
    // Listeners are registered with the addresses of objects local to a test body, so none may
    // stay behind for a later broadcast.
    void TearDown() override { EventCenter::Clear(); }
    std::vector<std::string> calls;
};

TEST_F(EventCenterTest, ListenersRunInOrderAndRemovalTakesTheLastOccurrence) {
    Recorder a{&calls, "A"}, b{&calls, "B"};
    EventCenter::AddListener(FirstEvent::Changed, &a, &Recorder::OnEvent);
    EventCenter::AddListener(FirstEvent::Changed, &b, &Recorder::OnEvent);
    EventCenter::AddListener(FirstEvent::Changed, &a, &Recorder::OnEvent);
    EventCenter::Broadcast(FirstEvent::Changed);
    EXPECT_EQ(calls, (std::vector<std::string>{"A", "B", "A"}));

    calls.clear();
    // `a` is registered first and third. Dropping the third leaves A, B; dropping the first would
    // leave B, A.
    EventCenter::RemoveListener(FirstEvent::Changed, &a, &Recorder::OnEvent);
    EventCenter::Broadcast(FirstEvent::Changed);
    EXPECT_EQ(calls, (std::vector<std::string>{"A", "B"}));

    // Same method, other object: not a listener, nothing changes.
    Recorder c{&calls, "C"};
    EventCenter::RemoveListener(FirstEvent::Changed, &c, &Recorder::OnEvent);
    calls.clear();
    EventCenter::Broadcast(FirstEvent::Changed);
    EXPECT_EQ(calls, (std::vector<std::string>{"A", "B"}));
}

TEST_F(EventCenterTest, RemovingTheLastListenerDeletesTheEvent) {
    Recorder a{&calls, "A"};
    EventCenter::AddListener(FirstEvent::Changed, &a, &Recorder::OnEvent);
    EventCenter::RemoveListener(FirstEvent::Changed, &a, &Recorder::OnEvent);
    EventCenter::Broadcast(FirstEvent::Changed);
    EXPECT_TRUE(calls.empty());

    // The event is gone: even a broadcast with another signature is allowed now, and a removal
    // logs the missing event code.
    EXPECT_NO_THROW(EventCenter::Broadcast(FirstEvent::Changed, 3));
    // The capture starts after the allowed broadcast and before the removals whose messages it
    // checks.
    LogCapture log;
    EventCenter::RemoveListener(FirstEvent::Changed, &a, &Recorder::OnEvent);
    EXPECT_TRUE(log.Contains(LogType::Log, "移除监听错误：没有事件码Changed"));
    EventCenter::RemoveListener(UnnamedEvent::Zero, &a, &Recorder::OnEvent);
    EXPECT_TRUE(log.Contains("移除监听错误：没有事件码0"));
}

TEST_F(EventCenterTest, SignatureMismatchesRaiseTheirMessagesAndChangeNothing) {
    Recorder a{&calls, "A"};
    EventCenter::AddListener(FirstEvent::Changed, &a, &Recorder::OnEvent);

    // A try block is used instead of `EXPECT_THROW` because the message is compared too. `FAIL`
    // returns from the test when nothing is raised.
    try {
        EventCenter::AddListener(FirstEvent::Changed, &a, &Recorder::OnValue);
        FAIL() << "adding another signature must raise";
    } catch (const EventCenterException& e) {
        EXPECT_EQ(std::string(e.what()),
                  "尝试为事件Changed添加不同类型的委托，当前事件所对应委托是Callback，要添加的委托类型为Callback<int>");
    }
    try {
        EventCenter::RemoveListener(FirstEvent::Changed, &a, &Recorder::OnValue);
        FAIL() << "removing another signature must raise";
    } catch (const EventCenterException& e) {
        EXPECT_EQ(std::string(e.what()),
                  "移除监听错误：尝试为事件Changed移除不同类型的委托，当前委托类型为Callback，要移除的委托类型为Callback<int>");
    }
    try {
        EventCenter::Broadcast(FirstEvent::Changed, 7);
        FAIL() << "broadcasting another signature must raise";
    } catch (const EventCenterException& e) {
        EXPECT_EQ(std::string(e.what()), "广播事件错误：事件Changed对应的委托有不同类型");
    }
    // The refused broadcast with 7 reached no listener, not even the one registered without
    // arguments.
    EXPECT_TRUE(calls.empty());

    // The old listener is still there and still alone.
    EventCenter::Broadcast(FirstEvent::Changed);
    EXPECT_EQ(calls, (std::vector<std::string>{"A"}));

    // Same arity, other argument type: another signature too.
    EventCenter::AddListener(FirstEvent::Other, &a, &Recorder::OnValue);
    // The signature comes from the argument types as passed: 7L is a `long`, and it is not
    // converted to the listener's `int`.
    EXPECT_THROW(EventCenter::Broadcast(FirstEvent::Other, 7L), EventCenterException);
    EXPECT_THROW(EventCenter::AddListener(FirstEvent::Other, Callback<std::string>([](std::string) {})),
                 EventCenterException);
}

TEST_F(EventCenterTest, SameValueOfTwoEnumerationsIsTwoEvents) {
    Recorder a{&calls, "A"}, b{&calls, "B"};
    EventCenter::AddListener(FirstEvent::Changed, &a, &Recorder::OnEvent);
    // If events were keyed by number alone, this would add an `int` listener to the event holding
    // `OnEvent` and raise a mismatch.
    EventCenter::AddListener(SecondEvent::Ready, &b, &Recorder::OnValue);
    EventCenter::Broadcast(SecondEvent::Ready, 5);
    EventCenter::Broadcast(FirstEvent::Changed);
    EXPECT_EQ(calls, (std::vector<std::string>{"B5", "A"}));
}

TEST_F(EventCenterTest, FiveArgumentsAndFreeFunctionsAndLambdas) {
    // Static because a member function of a local class cannot use the automatic variables around
    // it. It is cleared next because it keeps its value when the test is repeated in one process.
    static std::string seen;
    seen.clear();
    struct Free {
        static void Five(int a, std::string b, double c, char d, bool e) {
            seen += std::to_string(a) + b + std::to_string(int(c)) + d + (e ? "T" : "F");
        }
    };
    EventCenter::AddListener(FirstEvent::Changed, &Free::Five);
    // The string is built explicitly: a bare literal would be deduced as a character pointer and
    // not match `Five`. The parts join as 1, x, 2, y, T.
    EventCenter::Broadcast(FirstEvent::Changed, 1, std::string("x"), 2.0, 'y', true);
    EXPECT_EQ(seen, "1x2yT");
    EventCenter::RemoveListener(FirstEvent::Changed, &Free::Five);

    // A lambda listener is removed through an equal delegate: the same owner and expression.
    int hits = 0;
    // Each call builds a separate delegate, but from the same lambda expression, so two results
    // with one owner compare equal. The same text written twice would give two closure types.
    auto make = [&](const void* owner) {
        return Callback<int>::Bind(static_cast<const Recorder*>(owner), [&hits](int v) { hits += v; });
    };
    Recorder owner{&calls, "O"};
    EventCenter::AddListener(SecondEvent::Ready, make(&owner));
    EventCenter::Broadcast(SecondEvent::Ready, 4);
    EventCenter::RemoveListener(SecondEvent::Ready, make(&owner));
    EventCenter::Broadcast(SecondEvent::Ready, 4);
    // The first broadcast adds 4; had the removal missed, the second would make it 8.
    EXPECT_EQ(hits, 4);
}

TEST_F(EventCenterTest, ChangesDuringABroadcastTakeEffectFromTheNextOne) {
    Recorder b{&calls, "B"};
    struct Adder {
        Recorder* b;
        std::vector<std::string>* calls;
        void OnEvent() {
            calls->push_back("Adder");
            EventCenter::AddListener(FirstEvent::Changed, b, &Recorder::OnEvent);
            // The listener removes itself while it is being called, so the broadcast must tolerate
            // its list changing underneath it.
            EventCenter::RemoveListener(FirstEvent::Changed, this, &Adder::OnEvent);
        }
    } adder{&b, &calls};
    EventCenter::AddListener(FirstEvent::Changed, &adder, &Adder::OnEvent);
    EventCenter::Broadcast(FirstEvent::Changed);
    // `b` was added during this broadcast and is not called by it. The next one calls `b` alone,
    // since the adder is gone; `calls` is not cleared, so it then holds both entries.
    EXPECT_EQ(calls, (std::vector<std::string>{"Adder"}));
    EventCenter::Broadcast(FirstEvent::Changed);
    EXPECT_EQ(calls, (std::vector<std::string>{"Adder", "B"}));
}

TEST_F(EventCenterTest, AThrowingListenerStopsTheBroadcast) {
    Recorder a{&calls, "A"};
    // Registered before `a`, so the exception leaves `Broadcast` before `a` has its turn, and it
    // arrives with its own type, not wrapped in `EventCenterException`.
    EventCenter::AddListener(FirstEvent::Changed, Callback<>([] { throw std::runtime_error("boom"); }));
    EventCenter::AddListener(FirstEvent::Changed, &a, &Recorder::OnEvent);
    EXPECT_THROW(EventCenter::Broadcast(FirstEvent::Changed), std::runtime_error);
    EXPECT_TRUE(calls.empty());
}
}  // namespace
