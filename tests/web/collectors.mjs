// The three analytics services of the game, answering on the page's own
// server: each keeps every body it receives and answers as the real service
// does on success, or 500 while `refusing` is set.

const ROUTES = {
  "/2/httpapi": { service: "product", status: 200, type: "application/json",
                  body: '{"code":200,"events_ingested":1,"payload_size_bytes":10,"server_upload_time":1}' },
  "/inappevent/com.furnish.test": { service: "attribution", status: 200, type: "text/plain", body: "OK" },
  "/collect/v1/projects/proj-1/environments/test": { service: "collector", status: 204, type: "application/json", body: "" },
};

// What names one event of a service, however it is batched: the insert id or event UUID the game
// fixed when it recorded the event; attribution's events carry none, so its whole event does.
export function eventKey(service, event) {
  if (service === "product") return `product:${JSON.parse(event).insert_id}`;
  if (service === "collector") return `collector:${JSON.parse(event).eventUUID}`;
  return `attribution:${event}`;
}

// The events of one request's body, each as its key.
function keysOf(service, body) {
  if (service === "product") return JSON.parse(body).events.map((event) => eventKey(service, JSON.stringify(event)));
  if (service === "collector") return JSON.parse(body).eventList.map((event) => eventKey(service, JSON.stringify(event)));
  return [eventKey(service, body)];
}

export class Collectors {
  constructor() {
    this.refusing = false;
    this.received = []; // { service, keys, accepted }
  }

  // The settings that point the game's three services at `origin`, uploading after a second.
  settings(origin) {
    return JSON.stringify({
      network: { reachability: "reachable" },
      productAnalytics: { host: origin, apiKey: "test-key" },
      attribution: { host: origin, appId: "com.furnish.test", devKey: "dev-key" },
      engineAnalytics: { host: origin, projectId: "proj-1", environment: "test" },
      analyticsQueue: { flushSeconds: 1 },
    });
  }

  // The server's POST handler.
  get post() {
    return (path, body, response) => {
      const route = ROUTES[path];
      if (!route) {
        response.writeHead(404).end();
        return;
      }
      this.received.push({ service: route.service, keys: keysOf(route.service, body), accepted: !this.refusing });
      if (this.refusing) {
        response.writeHead(500, { "content-type": "text/plain" }).end("internal error");
      } else {
        response.writeHead(route.status, { "content-type": route.type }).end(route.body);
      }
    };
  }

  // Every event key of the requests answered with success, once for each time it arrived.
  delivered() {
    return this.received.filter((request) => request.accepted).flatMap((request) => request.keys);
  }
}
