#pragma once
// The kinds of message the model asks the window layer to show. Apart from ModelHost so that a
// window that shows a message of a kind needs only this, not the host interface; a header that
// only passes a kind along declares `enum class MessageKind;` instead.

namespace corvex {

enum class MessageKind { Information, Warning, Error, Confirmation, Plain };

} // namespace corvex
