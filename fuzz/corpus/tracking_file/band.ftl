05000.00 0000-2400 Station                Eu       English           250     5130N 00010W 000000000 ENG         
09405.00 0000-2400 Station                Eu       English           250     5130N 00010W 000000000 ENG         
09409.50 1100-1300 Station                EU       English           250     5130N 00010W 000000000 ENG         
09410.00 0000-2400 Station                Eu       English           250     5130N 00010W 000000000 ENG         
09411.90 0100-0200 Station                Eu       English           250     5130N 00010W 000000000 ENG         
09415.00 0000-2400 Station                Eu       English           250     5130N 00010W 000000000 ENG         
