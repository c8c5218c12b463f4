// Events: every game action is an event addressed to an identity.
//
// An event holds a data block whose 16-byte head names its type, its date
// (all zero: undated) and its target; the kinds' own fields follow from
// byte 16. Two flags say whether the event also goes to the other machines
// of a network game (send) and whether it is delivered on this machine
// (deliver locally). Dispatch routes by the target's identity type: the
// global identity goes down the global chain, other types to the one
// object the identity names.
//
// The posting helpers take ownership of the event they are given: it is
// deleted after it has been dispatched, at once or when the scheduler runs
// it. Dated events go to the scheduler's heap, undated ones to its queue.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "core/event_memory.h"
#include "core/game_date.h"
#include "core/kvid.h"

class CIdentity;
class CKVReceivedBlock;
class CKVStaticObject;
class CKVDynamicObject;

// The head of every event's data block, as it travels:
//   0-1 u16 type id, 2-5 GameDate date, 6-7 padding,
//   8-9 u16 target type, 10-11 padding, 12-15 i32 target id.
struct CKVEventData {
    std::uint16_t type = 0;
    GameDate date;
    CKVID target;

    static constexpr std::size_t kSize = 16;

    // Writes the 16 bytes; the padding is written as zeros.
    void WriteTo(std::uint8_t* out) const;
    static CKVEventData ReadFrom(const std::uint8_t* in);
    // Reads the head from a block of at least 16 bytes (the bare events
    // rebuilt from received blocks); always true.
    bool ReadBlock(const std::uint8_t* in, std::size_t size);
};

class CKVEvent {
public:
    // The block belongs to the derived event; send 0, deliver locally 1.
    explicit CKVEvent(CKVEventData* data) : data_(data) {}
    virtual ~CKVEvent() = default;
    CKVEvent(const CKVEvent&) = delete;
    CKVEvent& operator=(const CKVEvent&) = delete;

    static void* operator new(std::size_t size) { return AllocateEventMemory(size); }
    static void operator delete(void* block, std::size_t size) { FreeEventMemory(block, size); }

    // The size of the data block in bytes (16 for the head alone).
    virtual std::uint16_t GetDataSize() const { return CKVEventData::kSize; }
    virtual std::uint16_t GetType() const { return data_->type; }
    // The identity the event is about; null unless a kind says otherwise.
    virtual CKVID GetSubjectID() const { return kNullID; }
    // The block as it arrived, for an event rebuilt from a received block
    // (core/event_record.h); null for an event made on this machine. Asked
    // of every event a handler reads in another kind's layout, in place of
    // a cast across the hierarchy.
    virtual const CKVReceivedBlock* GetReceivedBlock() const { return nullptr; }
    // Each calls that object's HandleEvent with this event.
    virtual int DeliverToDynamicObject(CKVDynamicObject* object);
    virtual int DeliverToStaticObject(CKVStaticObject* object);
    virtual int DeliverToIdentity(CIdentity* object);
    // Delivery by the target's identity type (see event.cpp).
    virtual int Dispatch();
    // Writes the data block in its wire form, GetDataSize() bytes.
    virtual void WriteData(std::uint8_t* out) const { data_->WriteTo(out); }
    // Reads the data block back from its wire form (`size` bytes, at least
    // the head); false when a text in it is unterminated.
    virtual bool ReadData(const std::uint8_t* in, std::size_t size) { return data_->ReadBlock(in, size); }

    CKVEventData* GetData() const { return data_; }
    const CKVID& GetTarget() const { return data_->target; }
    void SetTarget(const CKVID& target) { data_->target = target; }
    const GameDate& GetDate() const { return data_->date; }
    void SetDate(const GameDate& date) { data_->date = date; }
    // True when the date's day number is above 0.
    bool IsDated() const { return data_->date.IsDated(); }

    bool GetSendFlag() const { return send_ != 0; }
    bool GetDeliverLocallyFlag() const { return deliverLocally_ != 0; }
    void SetFlags(bool send, bool deliverLocally) {
        send_ = send ? 1 : 0;
        deliverLocally_ = deliverLocally ? 1 : 0;
    }
    // The session slot of the player whose message the event was rebuilt
    // from; -1 for an event made on this machine.
    std::int32_t GetSenderSlot() const { return senderSlot_; }
    void SetSenderSlot(std::int32_t slot) { senderSlot_ = static_cast<std::int8_t>(slot < 0 || slot > 127 ? -1 : slot); }
    bool IsFromNetwork() const { return senderSlot_ >= 0; }

private:
    CKVEventData* data_;
    std::int8_t senderSlot_ = -1;
    std::uint8_t send_ = 0;
    std::uint8_t deliverLocally_ = 1;
};

// The event class of one data kind. Data derives from CKVEventData and
// gives its size (kSize) and its byte form (WriteTo, ReadFrom). The block is
// held in the event itself and zero apart from what the constructor sets.
// A kind with entries after its fixed fields gives its size by DataSize().
template <typename Data>
class CKVEventTemplate : public CKVEvent {
    static_assert(std::is_base_of_v<CKVEventData, Data>, "a data kind begins with the head");
    static_assert(Data::kSize >= CKVEventData::kSize, "a data kind holds at least the head");

public:
    using RecordType = Data;

    // Undated, addressed to target.
    CKVEventTemplate(std::uint16_t type, const CKVID& target) : CKVEvent(&record_) {
        record_.type = type;
        record_.target = target;
    }
    // A copy of a whole record (the events rebuilt from received bytes).
    explicit CKVEventTemplate(const Data& record) : CKVEvent(&record_), record_(record) {}

    std::uint16_t GetDataSize() const override {
        if constexpr (requires { record_.DataSize(); })
            return static_cast<std::uint16_t>(record_.DataSize());
        else
            return static_cast<std::uint16_t>(Data::kSize);
    }
    void WriteData(std::uint8_t* out) const override { record_.WriteTo(out); }
    bool ReadData(const std::uint8_t* in, std::size_t size) override { return record_.ReadBlock(in, size); }

    Data& GetRecord() { return record_; }
    const Data& GetRecord() const { return record_; }

private:
    Data record_{};
};

// An event with nothing beyond the head.
class CKVGenericEvent : public CKVEventTemplate<CKVEventData> {
public:
    CKVGenericEvent(std::uint16_t type, const CKVID& target)
        : CKVEventTemplate<CKVEventData>(type, target) {}
    explicit CKVGenericEvent(const CKVEventData& record) : CKVEventTemplate<CKVEventData>(record) {}
};

// Posting helpers. All but InvokeDispatch take ownership of the event.
//
//   helper               send  deliver  what happens
//   PostEventAt          0     1        stamps the date; dated to the heap, else the queue
//   SendEventAt          1     1        as PostEventAt
//   PostEventAtOnHost    host  host     as PostEventAt
//   ExecuteEventNow      1     1        dispatches at once, then deletes
//   ExecuteEventOnHost   host  host     dispatches at once, then deletes
//   SendEventNow         1     0        dispatches at once (only sent), then deletes
//   QueueEvent           1     1        appends to the undated queue
//   QueueEventOnHost     host  host     appends to the undated queue
//   DeliverEventNow      kept  kept     dispatches at once, then deletes
//   PushUndatedEvent     kept  kept     appends to the undated queue
//   InvokeDispatch       kept  kept     dispatches; the caller keeps the event
//
// "host": on the authority (no session, or this machine hosts it) only
// deliver locally, so the request runs here and is not sent; on a network
// client only send, so it runs on the host and not here.
void PostEventAt(CKVEvent* event, const GameDate& date);
void SendEventAt(CKVEvent* event, const GameDate& date);
void PostEventAtOnHost(CKVEvent* event, const GameDate& date);
int ExecuteEventNow(CKVEvent* event);
int ExecuteEventOnHost(CKVEvent* event);
int SendEventNow(CKVEvent* event);
void QueueEvent(CKVEvent* event);
void QueueEventOnHost(CKVEvent* event);
int DeliverEventNow(CKVEvent* event);
void PushUndatedEvent(CKVEvent* event);
int InvokeDispatch(CKVEvent* event);
