#pragma once
// What names a panel ("node") record: its name, network address, loop-protocol letter, loop
// count, first loop number and whether it is a Vireo panel. Most files that read a panel read
// only these, and a new panel field is almost always a setting (model/NodeView.h), so these
// readers include this header alone and a setting added with its accessor rebuilds none of them.
// Each accessor reads its field where model/NodeFields.h describes it.

#include <cstdint>
#include <string>

#include "model/RecordValue.h"

namespace corvex {

// The identity of one panel record read from bytes the view does not own: the base of the
// whole panel view (NodeView), and by itself what TNetNode::IdentityAt answers.
class NodeIdentityView {
public:
    explicit NodeIdentityView(const RecordBuffer* bytes) : m_bytes(bytes) {}
    NodeIdentityView(const NodeIdentityView&) = delete;
    NodeIdentityView& operator=(const NodeIdentityView&) = delete;

    // The record's bytes, for fields no accessor names (offsets in model/NodeFields.h).
    const RecordBuffer& Bytes() const { return *m_bytes; }
    std::string GetName() const;
    int16_t GetNetworkAddress() const;
    char GetProtocol() const;
    int16_t GetLoopCount() const;
    // The number the panel's first loop is shown under, less one (DisplayLoopNumber).
    int16_t GetFirstLoopNumber() const;
    // Whether the record carries the Vireo marker (either stored form).
    bool IsVireoPanel() const;

protected:
    const RecordBuffer* m_bytes;
};

// A panel record held by value, read for its identity alone (what TNetNode::IdentityAt answers).
using NodeIdentityRecord = RecordValue<NodeIdentityView>;

// The identity set on a staged record value's bytes (value.Edit()), stored whole by
// TNetNode::Write or UpdateNode; NodeSetters (model/NodeView.h) adds the settings.
struct NodeIdentitySetters {
    static void SetName(RecordBuffer& bytes, const std::string& v);
    static void SetNetworkAddress(RecordBuffer& bytes, int16_t v);
    static void SetProtocol(RecordBuffer& bytes, char v);
    static void SetLoopCountField(RecordBuffer& bytes, int16_t v);
    static void SetFirstLoopNumber(RecordBuffer& bytes, int16_t v);
    // The Vireo marker that IsVireoPanel reads (TNetNode::MarkVireoPanel(n) marks a stored panel).
    static void MarkVireoPanel(RecordBuffer& bytes);
};

} // namespace corvex
