#include "OAuthChallenge.h"

#include "OAuthPkce.h"

OAuthChallenge OAuthChallenge::make()
{
    OAuthChallenge c;
    c.state = RandomUrlToken(24);
    c.verifier = RandomUrlToken(48);
    c.challenge = PkceChallengeS256(c.verifier);
    return c;
}
