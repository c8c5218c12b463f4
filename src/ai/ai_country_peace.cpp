// A computer-run country answers a peace offer: a decisive war is ended on
// the offer's terms at once, any other offer is judged against the king's
// view of the proposer. Without a running king no answer is sent.
#include <memory>

#include "ai/ai_country.h"
#include "ai/ai_decisions.h"
#include "ai/country_view.h"
#include "ai/king.h"
#include "ai/peace_search.h"
#include "country/diplomacy.h"
#include "country/event_kinds_diplomacy.h"
#include "game/peace_offer.h"
#include "game/war.h"

int CKVAI::OnOfferPeace(CKVEvent* event) {
    const int answer = CKVCountry::OnOfferPeace(event);
    if (king == nullptr || !king->IsActive()) return answer;
    CKVPeaceOfferEventData data;
    ReadEventAs(*event, data);
    const CKVPeaceOffer* offer = ResolvePeaceOffer(data.peaceOffer);
    if (offer == nullptr) return answer;
    const std::int32_t proposer = offer->from;
    // The war between the two is looked up for the judgement; the offer
    // itself is left as every machine has it.
    const CKVWar* war = diplomacy != nullptr ? diplomacy->FindWarWith(proposer) : nullptr;
    const CKVID id = data.peaceOffer;
    if (war != nullptr && offer->IsDecisive()) {
        PostAIDecision(*this, king, [proposer, id](CKVCountry& c) { c.SendReqAcceptPeace(proposer, id); });
        return answer;
    }
    CAICountryView* view = king->GetCountryView(proposer);
    PeaceMemory memory = PeaceMemoryOf(view);
    const bool yes = AnswerPeaceOffer(*this, id, memory, GameDraws());
    StorePeaceMemory(memory, view);
    PostAIDecision(*this, king, [proposer, id, yes](CKVCountry& c) {
        if (yes)
            c.SendReqAcceptPeace(proposer, id);
        else
            c.SendReqDeclinePeace(proposer, id);
    });
    return answer;
}
